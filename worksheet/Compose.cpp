#include "worksheet/Compose.h"

#include "worksheet/McLkpd.h"

namespace worksheet {

void Compose::frameScript() { (void)m_clip; }

}  // namespace worksheet
