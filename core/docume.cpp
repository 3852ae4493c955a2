/*
 * Resets a descriptor's five text references in one loop over their addresses, after a check for
 * absence.
 */
#include "core/docume.hpp"

namespace vx::docume {

const Docume_Access& Docume_Free(const Docume_Access& document) {
  if (!document) return document;
  for (strings::Text_Access* text : {&document->Title, &document->Name, &document->Path, &document->Unit, &document->Owner})
    text->reset();
  return document;
}

}  // namespace vx::docume
