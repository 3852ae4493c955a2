#include "modes/devel/devel_document.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "modes/devel/devel_header.hpp"

namespace vx::center {

namespace fs = std::filesystem;

std::string Path_Image(const fs::path& path) {
  const std::string bytes = path.string();
  try {
    return text::Narrow(text::From_Utf8(bytes));
  } catch (const errors::Data_Error&) {
    return bytes;
  }
}

fs::path Document_Path(const fs::path& working, std::u16string_view name) {
  // Not normalised: "link/.." is the link target's parent to the system, not the link's.
  const fs::path typed(text::To_Utf8(name));
  if (typed.is_absolute()) return typed;
  return working / typed;
}

std::u16string Open_Failure_Message(Open_Failure failure, int capacity) {
  switch (failure) {
    case Open_Failure::NOT_FOUND:
      return u"Open document : document not found.";
    case Open_Failure::NOT_UTF8:
      return u"Open document : document not in UTF-8.";
    case Open_Failure::TOO_LONG:
      return u"Open document : document over " + text::Widen(std::to_string(capacity)) + u" lines.";
    case Open_Failure::UNREADABLE:
      break;
  }
  return u"Open document : document not readable.";
}

std::optional<Open_Failure> Load_Document(const fs::path& path, strings::Wide_String_Set& lines) {
  lines.Set_Free();
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return Open_Failure::NOT_FOUND;
  std::string bytes;
  try {
    bytes = files::Read_All(path);
  } catch (const std::exception&) {
    return Open_Failure::UNREADABLE;
  }
  std::vector<std::string_view> pieces;
  text::For_Each_Line(bytes, [&](std::string_view line) { pieces.push_back(line); });
  if (pieces.size() > static_cast<std::size_t>(lines.N)) return Open_Failure::TOO_LONG;
  try {
    int index = 0;
    for (std::string_view piece : pieces) lines.Items[++index] = strings::New_Wide_Text(text::From_Utf8(piece));
    lines.Set_Last(index);
  } catch (const errors::Data_Error&) {
    lines.Set_Free();
    return Open_Failure::NOT_UTF8;
  }
  return std::nullopt;
}

std::string File_Owner(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(status.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr)
    return found->pw_name;
  return std::to_string(status.st_uid);
}

namespace {

struct Birth {
  docume::Calendar_Time Time{};
  bool Known = false;
};

Birth Birth_Time(const fs::path& path) {
  struct statx status {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &status) != 0) return {};
  const auto at = [](const statx_timestamp& t) {
    return docume::Calendar_Time(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
  };
  if ((status.stx_mask & STATX_BTIME) != 0) return {at(status.stx_btime), true};
  if ((status.stx_mask & STATX_MTIME) != 0) return {at(status.stx_mtime), false};
  return {};
}

}  // namespace

std::int32_t Text_Size(const strings::Wide_String_Set& lines) {
  std::int64_t size = 0;
  for (int i = 1; i <= lines.Last(); ++i)
    if (lines.Items[i]) size += static_cast<std::int64_t>(lines.Items[i]->size());
  return static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX));
}

docume::Docume_Access Opened_Descriptor(std::u16string_view name, const fs::path& path,
                                        const strings::Wide_String_Set& lines, docume::Calendar_Time now) {
  const std::u16string_view base = Base_Name(name);
  const std::size_t first_dot = base.find(u'.');
  auto document = std::make_shared<docume::Docume_Record>();
  document->Title = strings::New_Text(text::Narrow(base.substr(0, first_dot)));
  document->Name = strings::New_Text(text::Narrow(name));
  document->Path = strings::New_Text(Path_Image(path));
  document->Unit = strings::New_Text(
      text::Narrow(first_dot == std::u16string_view::npos ? std::u16string_view() : base.substr(first_dot + 1)));
  const Birth birth = Birth_Time(path);
  document->Created = birth.Time;
  document->Born_Known = birth.Known;
  document->Modified = now;
  document->Opened = true;
  document->Size = Text_Size(lines);
  document->Owner = strings::New_Text(File_Owner(path));
  return document;
}

}  // namespace vx::center
