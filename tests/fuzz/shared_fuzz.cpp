#include "core/shared.hpp"

#include <fstream>

#include "core/files.hpp"
#include "tests/fuzz/fuzz_support.hpp"

// The persistent-variable loader: the first byte chooses a variable, the
// rest is its file. A file too short or holding no value of the type is
// refused and the value in memory stays.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  namespace s = vx::shared;
  const std::filesystem::path& directory = vx::fuzz::Work_Directory();
  vx::files::Set_Start_Directory(directory);
  const std::string_view bytes = vx::fuzz::Bytes(data + 1, size - 1);
  const auto load = [&](auto& variable) {
    std::ofstream(directory / variable.File_Name(), std::ios::binary | std::ios::trunc) << bytes;
    vx::fuzz::Refusal_Allowed([&] { variable.Read(); });
  };
  switch (data[0] % 9) {
    case 0:
      load(s::Version());
      vx::fuzz::Refusal_Allowed([] { s::Version().Read().Image(); });
      break;
    case 1:
      load(s::New_Action());
      break;
    case 2:
      load(s::Max_Players());
      break;
    case 3:
      load(s::Player_Type());
      break;
    case 4:
      load(s::Shared_Date());
      break;
    case 5:
      load(s::Start_Date());
      break;
    case 6:
      load(s::Sh_Line_Width());
      break;
    case 7:
      load(s::Sh_Converged());
      break;
    default:
      load(s::Sh_Reused());
      break;
  }
  s::testing::Reset_All();
  return 0;
}
