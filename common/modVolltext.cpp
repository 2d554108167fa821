/*
 * Edits the caller's text in place and can be repeated: for C and B a text that already holds the
 * marker is left alone.
 */
#include "common/modVolltext.h"

#include "platform/Vb.h"

namespace hvx::modVolltext {

QString SetFigMarker(QString& text, const QString& art) {
    const QString fig = QStringLiteral("<FIG>");
    if ((art == u"C" || art == u"B") && !text.contains(fig)) {
        text = vb::Trim(vb::Trim(text) + QStringLiteral(" ") + fig);
    } else if (art == u"W") {
        text = vb::Trim(QString(text).remove(fig));
    }
    return text;
}

} // namespace hvx::modVolltext
