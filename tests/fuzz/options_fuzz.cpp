#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/applic.hpp"
#include "core/files.hpp"
#include "core/option.hpp"
#include "core/params.hpp"
#include "tests/fuzz/fuzz_support.hpp"


// The option and configuration-file reader: the first byte chooses the
// command line or the file; the rest, cut at NULs, is the arguments or the
// file's bytes. Then the whole settings merge runs over both.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::filesystem::path& directory = vx::fuzz::Work_Directory();
  vx::files::Set_Start_Directory(directory);
  const std::string_view rest = vx::fuzz::Bytes(data + 1, size - 1);
  vx::option::testing::Reset();
  vx::params::testing::Reset();
  std::ostringstream out;
  if (data[0] & 1) {
    vx::option::Set_Arguments(vx::fuzz::Pieces(rest));
    std::filesystem::remove(directory / "Config_File.txt");
  } else {
    vx::option::Set_Arguments(std::vector<std::string>{});
    std::ofstream(directory / "Config_File.txt", std::ios::binary | std::ios::trunc) << rest;
  }
  vx::fuzz::Refusal_Allowed([&] { vx::option::Parse_Command_Line(out); });
  vx::fuzz::Refusal_Allowed([&] { vx::option::Read_Config_File(u"Config_File.txt"); });
  vx::fuzz::Refusal_Allowed([&] {
    vx::applic::Applic_Record record;
    record.Initialize(out);
    record.Lines();
    record.Columns();
    vx::applic::Print_Parameters(record, out);
  });
  return 0;
}
