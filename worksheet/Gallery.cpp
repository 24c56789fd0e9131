#include "worksheet/Gallery.h"

#include "worksheet/McLkpd.h"

namespace worksheet {

void Gallery::frameScript() { (void)m_clip; }

}  // namespace worksheet
