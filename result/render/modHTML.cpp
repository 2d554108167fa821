/*
 * Turns a record text into HTML in three stages: line breaks and rich-text codes are normalised on
 * the raw string, each UTF-16 code unit is then replaced through a lookup table, and bold and
 * italic codes become tags at the very end. The stages depend on this order, because the table
 * escapes "<" and ">" and would destroy tags inserted earlier. Carriage return serves as the
 * single internal sign for a line break until the table turns it into "<BR>". The table is built
 * once, on first use, and is shared by the conversion and the single-character lookup.
 */
#include "result/render/modHTML.h"

#include "platform/Vb.h"

#include <vector>

namespace hvx::modHTML {
namespace {

// The name is stored bare, without "&" and ";", which table() puts around it; {228, "auml"} ends
// up as "&auml;" in slot 228.
struct Entity {
    char16_t code;
    const char* name;
};

// The named character entity references of HTML 4.01 besides quot, amp, lt and gt:
// the Latin-1 set (160–255), the symbols and Greek letters, and the special characters.
// clang-format off
constexpr Entity kEntities[] = {
    // Latin-1
    {160, "nbsp"}, {161, "iexcl"}, {162, "cent"}, {163, "pound"}, {164, "curren"}, {165, "yen"},
    {166, "brvbar"}, {167, "sect"}, {168, "uml"}, {169, "copy"}, {170, "ordf"}, {171, "laquo"},
    {172, "not"}, {173, "shy"}, {174, "reg"}, {175, "macr"}, {176, "deg"}, {177, "plusmn"},
    {178, "sup2"}, {179, "sup3"}, {180, "acute"}, {181, "micro"}, {182, "para"}, {183, "middot"},
    {184, "cedil"}, {185, "sup1"}, {186, "ordm"}, {187, "raquo"}, {188, "frac14"}, {189, "frac12"},
    {190, "frac34"}, {191, "iquest"}, {192, "Agrave"}, {193, "Aacute"}, {194, "Acirc"}, {195, "Atilde"},
    {196, "Auml"}, {197, "Aring"}, {198, "AElig"}, {199, "Ccedil"}, {200, "Egrave"}, {201, "Eacute"},
    {202, "Ecirc"}, {203, "Euml"}, {204, "Igrave"}, {205, "Iacute"}, {206, "Icirc"}, {207, "Iuml"},
    {208, "ETH"}, {209, "Ntilde"}, {210, "Ograve"}, {211, "Oacute"}, {212, "Ocirc"}, {213, "Otilde"},
    {214, "Ouml"}, {215, "times"}, {216, "Oslash"}, {217, "Ugrave"}, {218, "Uacute"}, {219, "Ucirc"},
    {220, "Uuml"}, {221, "Yacute"}, {222, "THORN"}, {223, "szlig"}, {224, "agrave"}, {225, "aacute"},
    {226, "acirc"}, {227, "atilde"}, {228, "auml"}, {229, "aring"}, {230, "aelig"}, {231, "ccedil"},
    {232, "egrave"}, {233, "eacute"}, {234, "ecirc"}, {235, "euml"}, {236, "igrave"}, {237, "iacute"},
    {238, "icirc"}, {239, "iuml"}, {240, "eth"}, {241, "ntilde"}, {242, "ograve"}, {243, "oacute"},
    {244, "ocirc"}, {245, "otilde"}, {246, "ouml"}, {247, "divide"}, {248, "oslash"}, {249, "ugrave"},
    {250, "uacute"}, {251, "ucirc"}, {252, "uuml"}, {253, "yacute"}, {254, "thorn"}, {255, "yuml"},
    // Symbols: Latin Extended-B, Greek
    {402, "fnof"},
    {913, "Alpha"}, {914, "Beta"}, {915, "Gamma"}, {916, "Delta"}, {917, "Epsilon"}, {918, "Zeta"},
    {919, "Eta"}, {920, "Theta"}, {921, "Iota"}, {922, "Kappa"}, {923, "Lambda"}, {924, "Mu"},
    {925, "Nu"}, {926, "Xi"}, {927, "Omicron"}, {928, "Pi"}, {929, "Rho"}, {931, "Sigma"},
    {932, "Tau"}, {933, "Upsilon"}, {934, "Phi"}, {935, "Chi"}, {936, "Psi"}, {937, "Omega"},
    {945, "alpha"}, {946, "beta"}, {947, "gamma"}, {948, "delta"}, {949, "epsilon"}, {950, "zeta"},
    {951, "eta"}, {952, "theta"}, {953, "iota"}, {954, "kappa"}, {955, "lambda"}, {956, "mu"},
    {957, "nu"}, {958, "xi"}, {959, "omicron"}, {960, "pi"}, {961, "rho"}, {962, "sigmaf"},
    {963, "sigma"}, {964, "tau"}, {965, "upsilon"}, {966, "phi"}, {967, "chi"}, {968, "psi"},
    {969, "omega"}, {977, "thetasym"}, {978, "upsih"}, {982, "piv"},
    // Symbols: punctuation, letter-like, arrows
    {8226, "bull"}, {8230, "hellip"}, {8242, "prime"}, {8243, "Prime"}, {8254, "oline"}, {8260, "frasl"},
    {8472, "weierp"}, {8465, "image"}, {8476, "real"}, {8482, "trade"}, {8501, "alefsym"},
    {8592, "larr"}, {8593, "uarr"}, {8594, "rarr"}, {8595, "darr"}, {8596, "harr"}, {8629, "crarr"},
    {8656, "lArr"}, {8657, "uArr"}, {8658, "rArr"}, {8659, "dArr"}, {8660, "hArr"},
    // Symbols: mathematical operators, technical, shapes
    {8704, "forall"}, {8706, "part"}, {8707, "exist"}, {8709, "empty"}, {8711, "nabla"}, {8712, "isin"},
    {8713, "notin"}, {8715, "ni"}, {8719, "prod"}, {8721, "sum"}, {8722, "minus"}, {8727, "lowast"},
    {8730, "radic"}, {8733, "prop"}, {8734, "infin"}, {8736, "ang"}, {8743, "and"}, {8744, "or"},
    {8745, "cap"}, {8746, "cup"}, {8747, "int"}, {8756, "there4"}, {8764, "sim"}, {8773, "cong"},
    {8776, "asymp"}, {8800, "ne"}, {8801, "equiv"}, {8804, "le"}, {8805, "ge"}, {8834, "sub"},
    {8835, "sup"}, {8836, "nsub"}, {8838, "sube"}, {8839, "supe"}, {8853, "oplus"}, {8855, "otimes"},
    {8869, "perp"}, {8901, "sdot"}, {8968, "lceil"}, {8969, "rceil"}, {8970, "lfloor"}, {8971, "rfloor"},
    {9001, "lang"}, {9002, "rang"}, {9674, "loz"}, {9824, "spades"}, {9827, "clubs"}, {9829, "hearts"},
    {9830, "diams"},
    // Special characters
    {338, "OElig"}, {339, "oelig"}, {352, "Scaron"}, {353, "scaron"}, {376, "Yuml"}, {710, "circ"},
    {732, "tilde"}, {8194, "ensp"}, {8195, "emsp"}, {8201, "thinsp"}, {8204, "zwnj"}, {8205, "zwj"},
    {8206, "lrm"}, {8207, "rlm"}, {8211, "ndash"}, {8212, "mdash"}, {8216, "lsquo"}, {8217, "rsquo"},
    {8218, "sbquo"}, {8220, "ldquo"}, {8221, "rdquo"}, {8222, "bdquo"}, {8224, "dagger"}, {8225, "Dagger"},
    {8240, "permil"}, {8249, "lsaquo"}, {8250, "rsaquo"}, {8364, "euro"},
};
// clang-format on
static_assert(std::size(kEntities) == 248);

const std::vector<QString>& table() {
    // A function-local static is initialised once even when several threads arrive together, and
    // is only read afterwards.
    static const std::vector<QString> t = [] {
        // One slot for each of the 65536 values of a char16_t, so a lookup needs no range check.
        // Slots that stay unfilled hold an empty string, which is how characters get dropped.
        std::vector<QString> v(0x10000);
        // Printable ASCII stands for itself. This has to run before the assignments below, which
        // overwrite the quote, ampersand and angle brackets with their entities.
        for (char16_t c = 32; c <= 126; ++c)
            v[c] = QString(QChar(c));
        v[13] = QStringLiteral("<BR>");
        v[34] = QStringLiteral("&quot;");
        v[38] = QStringLiteral("&amp;");
        v[60] = QStringLiteral("&lt;");
        v[62] = QStringLiteral("&gt;");
        for (const Entity& e : kEntities)
            v[e.code] = u'&' + QString::fromLatin1(e.name) + u';';
        return v;
    }();
    return t;
}

const QChar kCr = u'\r';

} // namespace

// The reference points into the static table and so stays valid between calls; every possible code
// is a valid index.
const QString& entityOf(char16_t code) {
    return table()[code];
}

QString TextToHTML(const QString& input) {
    const std::vector<QString>& entities = table();
    QString t = input;
    // The caret is the stored line-break sign, so no "^" of the input reaches the output. CR LF is
    // then folded into one CR: "A^B\r\nC" becomes three lines. A lone LF is left in place and
    // vanishes in the table lookup.
    t.replace(u'^', kCr);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));

    // Tested after the caret replacement, so a text in braces followed by a line break no longer
    // ends with "}" and counts as rich only if it contains "\par " with its blank.
    const bool rich = t.contains(QLatin1String("\\par ")) || (t.startsWith(u'{') && t.endsWith(u'}'));
    if (rich) {
        // Just these exact codes are removed; a blank that followed one of them stays in the text.
        for (const char* code : {"\\li250", "\\li615", "\\li600", "\\fs16"})
            t.remove(QLatin1String(code));
        // The form with the blank goes first, since that blank belongs to the code; replacing the
        // bare form first would leave it at the start of the next line.
        t.replace(QLatin1String("\\par "), QStringLiteral("\r"));
        t.replace(QLatin1String("\\par"), QStringLiteral("\r"));
        // Longest form first again: "a \tab b" becomes "a b", whereas starting with "\tab " would
        // leave two blanks between the words.
        t.replace(QLatin1String(" \\tab "), QStringLiteral(" "));
        t.replace(QLatin1String("\\tab "), QStringLiteral(" "));
        t.replace(QLatin1String("\\tab"), QStringLiteral(" "));
        // Inner braces go as well, not just the enclosing pair.
        t.remove(u'{');
        t.remove(u'}');
    }

    // At most one empty line between two lines of text.
    while (t.contains(QLatin1String("\r\r\r")))
        t.replace(QStringLiteral("\r\r\r"), QStringLiteral("\r\r"));
    // Trimming after each cut brings up a break that stood behind blanks, so "\r \rText" shrinks
    // to "Text". A text that does not begin with a break keeps its leading blanks here. An emptied
    // string ends the loop.
    while (t.startsWith(kCr))
        t = vb::Trim(t.mid(1));
    while (t.endsWith(kCr))
        t = vb::Trim(t.left(t.size() - 1));

    QString out;
    // The extra quarter is an estimate for entities and tags; the string still grows if it is too
    // small.
    out.reserve(t.size() + t.size() / 4);
    // as_const keeps the range loop from detaching the implicitly shared string. The loop sees
    // code units, not characters: both halves of a surrogate pair hit empty slots, so such a
    // character disappears.
    for (const QChar c : std::as_const(t))
        out += entities[c.unicode()];

    // Done after escaping so that the tags' own angle brackets survive. The codes can still be
    // found here because backslash, letters, digits and blank pass through the table unchanged.
    if (rich) {
        // Order matters: the closing codes precede the opening ones, or "\b0" would turn into
        // "<B>0", and each form with a blank precedes the bare one so that the delimiter is
        // swallowed. "\b Wort\b0 x" gives "<B>Wort</B>x".
        const std::pair<const char*, const char*> tags[] = {
            {"\\b0 ", "</B>"}, {"\\b0", "</B>"}, {"\\b ", "<B>"}, {"\\b", "<B>"},
            {"\\i0 ", "</i>"}, {"\\i0", "</i>"}, {"\\i ", "<i>"}, {"\\i", "<i>"},
        };
        for (const auto& [code, tag] : tags)
            out.replace(QLatin1String(code), QLatin1String(tag));
    }
    return out;
}

} // namespace hvx::modHTML
