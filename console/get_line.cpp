#include "console/get_line.hpp"

#include "core/errors.hpp"

namespace dovevero {

std::string Get_Line(std::istream& file) {
  // A console that met the end once may be given a new input; try it again.
  if (file.eof()) file.clear();
  std::string line;
  if (!std::getline(file, line)) throw vx::errors::End_Error("end of input");
  return line;
}

}  // namespace dovevero
