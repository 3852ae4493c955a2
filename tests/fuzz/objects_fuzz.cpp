#include <cstdlib>
#include <memory>
#include <string>

#include "console/output_sink.hpp"
#include "engine/objects_file.hpp"
#include "tests/fuzz/fuzz_support.hpp"

// The objects file's nesting: any bytes load whole or are refused with the
// terminal left as it was; a tree loaded is written again and loads again
// to the same shape, class by class and child by child.
namespace {

std::string Shape(const vx::classe::Abstracted_Class& object) {
  std::string shape = std::to_string(static_cast<int>(object.Tag())) + "(";
  for (const vx::classe::Object_Access& child : object.Children) shape += Shape(*child) + " ";
  return shape + ")";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    vx::console::Set_Sink(std::make_shared<vx::console::Null_Sink>());
    return true;
  }();
  (void)quiet;
  namespace e = vx::engine;
  e::Terminal_Record terminal;
  const e::Load_Result result = e::Load_Objects_Text(terminal, std::string(vx::fuzz::Bytes(data, size)));
  if (result.Status == e::Load_Status::FAILED && terminal.Root) std::abort();
  if (result.Status == e::Load_Status::LOADED) {
    if (!terminal.Root || terminal.Current != terminal.Root) std::abort();
    vx::classe::text_record::Record_Writer written;
    e::Write_Tree(*terminal.Root, written, 0);
    e::Terminal_Record again;
    if (e::Load_Objects_Text(again, written.Bytes()).Status != e::Load_Status::LOADED) std::abort();
    if (Shape(*again.Root) != Shape(*terminal.Root)) std::abort();
  }
  e::Replaced_Trees().Drain();
  return 0;
}
