#pragma once

#include <QChar>

namespace rt {

// Space, tab and the two line-break characters (LF, CR): the white space that the
// lesson's forms look past.
inline bool isWhiteSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

}  // namespace rt
