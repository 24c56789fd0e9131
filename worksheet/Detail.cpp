#include "worksheet/Detail.h"

#include "worksheet/McLkpd.h"

namespace worksheet {

void Detail::frameScript() { (void)m_clip; }

}  // namespace worksheet
