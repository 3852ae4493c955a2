#include "console/get_line.hpp"

#include "core/errors.hpp"

namespace dovevero {

std::string Get_Line(std::istream& file) {
  std::string line;
  if (!std::getline(file, line)) throw vx::errors::End_Error("end of input");
  return line;
}

}  // namespace dovevero
