#include "core/parole.hpp"

#include <array>

#include "core/enum_image.hpp"

namespace vx::parole {

namespace {
constexpr std::array<std::string_view, 12> Gram_Names = {"NULL_GRAM", "NOM", "VER", "ADJ", "ADV", "AUX",
                                                         "CON",       "PRE", "PRO", "ART", "ONO", "OTHERS_WORD"};
}  // namespace

std::string_view Image(Gram_Type gram) { return enum_image::Image(Gram_Names, gram); }

}  // namespace vx::parole
