#include <cstdlib>
#include <fstream>

#include "center/users_file.hpp"
#include "tests/fuzz/fuzz_support.hpp"

// The users file reader: any bytes read as whole records or as a file read
// in part; a file read whole is written back byte for byte in its records,
// and reads again as the same users.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace u = vx::center::users_file;
  const std::filesystem::path path = vx::fuzz::Work_Directory() / "users.txt";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << vx::fuzz::Bytes(data, size);
  const u::Users_Read read = u::Read_Users(path);
  if (read.Users.size() != read.Records.size()) std::abort();
  if (!read.Whole) return 0;
  vx::fuzz::Refusal_Allowed([&] {
    u::Write_Users(path, read, {});
    const u::Users_Read again = u::Read_Users(path);
    if (!again.Whole || again.Users.size() != read.Users.size()) std::abort();
    for (std::size_t i = 0; i < read.Users.size(); ++i) {
      if (*again.Users[i]->Logname != *read.Users[i]->Logname) std::abort();
      if (*again.Users[i]->Password_Digest != *read.Users[i]->Password_Digest) std::abort();
    }
    if (!read.Users.empty()) u::Replace_Digest(path, read, 0, u::Digest(u"x"));
  });
  return 0;
}
