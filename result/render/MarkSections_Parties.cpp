// Owners with their delivery addresses and previous owners, the representative, the
// owner's business and the labelled additional entries of a rendered mark.

#include "platform/Vb.h"
#include "result/model/modVolltext.h"
#include "result/render/MarkRendering.h"

namespace hvx::markrender {

// Prints the numbered owner entries first, then the delivery address kept in field 27. Delivery
// addresses can also sit among the owner entries, where a label inside the name field gives them
// away.
void owners(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    const qint16 n = modVolltext::AnzInhaber(ctx.v);
    // One flag for the whole record: it covers all owner entries and the delivery address from
    // field 27, while the captions are written before it is switched on.
    const bool unicode = modVolltext::AnzInhaberUnicode(ctx.v) > 0;
    if (n > 0) {
        rtf.setSelText(kCrLf + kCrLf);
        rtf.setSelAlignment(0);
        rtf.setSelBold(true);
        rtf.setSelText(ctx.caption(13));
        rtf.setSelBold(false);
        rtf.setUnicode(unicode);
        for (qint16 k = 1; k <= n; ++k) {
            QString name = modVolltext::GetInhaber(ctx.v, k, 1);
            if (ctx.sprache == u"EN") name.replace(QStringLiteral("Vorheriger Inhaber:"), QStringLiteral("Previous owner:"));
            if (name.contains(QStringLiteral("Zustellanschrift:")) || name.contains(QStringLiteral("Correspondence:"))) {
                // As first entry a delivery address stays under the owner caption already written;
                // from the second on it gets caption 14 as a heading of its own.
                if (k == 1) {
                    rtf.setSelText(kCrLf);
                    rtf.setSelAlignment(0);
                } else {
                    rtf.setSelText(kCrLf + kCrLf);
                    rtf.setSelAlignment(0);
                    rtf.setSelBold(true);
                    rtf.setSelText(ctx.caption(14) + kCrLf);
                    rtf.setSelBold(false);
                }
                name.remove(QStringLiteral("Zustellanschrift:"));
                // Trimmed after each removal, so no blank that stood next to a label is left at
                // either end of the name.
                name = vb::Trim(name);
                name.remove(QStringLiteral("Correspondence:"));
                name = vb::Trim(name);
                rtf.setSelText(name);
            } else {
                // The first entry starts on the line below the caption, later ones after a blank
                // line.
                rtf.setSelText(k == 1 ? kCrLf : kCrLf + kCrLf);
                rtf.setSelAlignment(0);
                rtf.setSelText(name);
            }
            const QString street = modVolltext::GetInhaber(ctx.v, k, 4);
            if (!street.isEmpty()) {
                rtf.setSelText(kCrLf);
                rtf.setSelAlignment(0);
                rtf.setSelText(street);
            }
            const QString postcode = modVolltext::GetInhaber(ctx.v, k, 3);
            const QString town = modVolltext::GetInhaber(ctx.v, k, 2);
            const QString country = modVolltext::GetInhaber(ctx.v, k, 5);
            if (!postcode.isEmpty() || !town.isEmpty()) {
                rtf.setSelText(kCrLf);
                rtf.setSelAlignment(0);
                // Trim removes the blank left over when postcode or town is missing: "80331" and
                // "München" give "80331 München", an empty postcode gives "München". A country
                // follows after a comma.
                QString line = vb::Trim(postcode + u' ' + town);
                if (!country.isEmpty()) line += QStringLiteral(", ") + country;
                rtf.setSelText(line);
            } else if (!country.isEmpty()) {
                rtf.setSelText(country);
            }
        }
        rtf.setUnicode(false);
    }
    // Outside the owner block on purpose of the data: field 27 is printed even when the record
    // lists no owners.
    const QString delivery = ctx.field(27);
    if (!delivery.isEmpty()) {
        ctx.blockHeading(14);
        rtf.setUnicode(unicode);
        rtf.setSelText(delivery);
        rtf.setUnicode(false);
    }
}

void representative(Context& ctx) {
    const QString value = ctx.field(5);
    // Leaves before the heading is written, so an empty field 5 produces no caption without text.
    if (value.isEmpty()) return;
    ctx.blockHeading(15);
    ctx.rtf.setUnicode(modVolltext::AnzVertreterUnicode(ctx.v) > 0);
    ctx.rtf.setSelText(value);
    ctx.rtf.setUnicode(false);
}

void business(Context& ctx) {
    // Register "NS" keeps another value in this field; the procedure state shows it.
    if (ctx.code == u"NS") return;
    ctx.block(16, ctx.field(6));
}

void additionalEntries(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    // With n = 6 the loop runs for i = 1 and 4: German output takes labels 1 and 4, English 2 and
    // 5, and the texts are 3 and 6. The counter is 32 bits wide so that i + 2 can be checked
    // against 32767 before it is narrowed to qint16.
    const qint16 n = modVolltext::AnzVertreter(ctx.v);
    // Groups of three: German label, English label, text (the record's section of labelled entries).
    for (qint32 i = 1; i <= n && i + 2 <= 32767; i += 3) {
        rtf.setSelText(kCrLf + kCrLf);
        rtf.setSelAlignment(0);
        rtf.setSelBold(true);
        rtf.setSelText(modVolltext::GetVertreter(ctx.v, qint16(ctx.sprache == u"DE" ? i : i + 1)) + kCrLf);
        rtf.setSelBold(false);
        rtf.setSelText(modVolltext::GetVertreter(ctx.v, qint16(i + 2)));
    }
}

} // namespace hvx::markrender
