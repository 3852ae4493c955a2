#include <memory>

#include "console/output_sink.hpp"
#include "tests/classes/sample_objects.hpp"
#include "tests/fuzz/fuzz_support.hpp"

// The organizer text-record reader: the objects file as the engine reads
// it, a tag line then the class's Load, record after record; and the value
// readers on their own.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    vx::console::Set_Sink(std::make_shared<vx::console::Null_Sink>());
    return true;
  }();
  (void)quiet;
  namespace c = vx::classe;
  const std::string_view bytes = vx::fuzz::Bytes(data, size);
  c::text_record::Record_Reader file{std::string(bytes)};
  for (int records = 0; records < 64 && !file.End_Of_File(); ++records) {
    bool stop = false;
    vx::fuzz::Refusal_Allowed([&] {
      stop = true;
      const vx::Class_Tag_Type tag = vx::Class_Tag_Value(vx::text::Narrow(file.Get_Line()));
      const c::Object_Access object = c::test::Make(tag);
      if (!object) return;
      object->Load(file);
      c::text_record::Record_Writer writer;
      object->Save(writer);
      // What was read is written back as one line per value.
      c::text_record::Record_Reader again(writer.Bytes());
      const c::Object_Access copy = c::test::Make(tag);
      copy->Load(again);
      stop = false;
    });
    if (stop) break;
  }
  vx::fuzz::Refusal_Allowed([&] { c::text_record::Read_Calendar(bytes); });
  vx::fuzz::Refusal_Allowed([&] { c::text_record::Read_Scaled(bytes, 2); });
  vx::fuzz::Refusal_Allowed([&] { c::text_record::Read_Integer(bytes); });
  vx::fuzz::Refusal_Allowed([&] { c::text_record::Read_Real(bytes); });
  return 0;
}
