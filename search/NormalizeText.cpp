#include "search/NormalizeText.h"

#include "platform/Ansi.h"

#include <QStringList>
#include <array>

namespace hvx::modUmwandlung {

namespace {

// Normal form by Windows-1252 code; nullptr keeps the character.
const std::array<const char*, 256>& table() {
    static const std::array<const char*, 256> t = [] {
        std::array<const char*, 256> m{};
        for (int c = 48; c <= 57; ++c) m[size_t(c)] = nullptr;
        static const char* letters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        for (int c = 97; c <= 122; ++c) m[size_t(c)] = letters[c - 97];
        for (int c : {39, 96, 145, 146, 150, 151, 173, 180}) m[size_t(c)] = "";
        auto blank = [&](int a, int b) {
            for (int c = a; c <= b; ++c) m[size_t(c)] = " ";
        };
        blank(33, 38); blank(40, 47); blank(58, 63); blank(91, 95); blank(123, 130); blank(132, 137);
        for (int c : {139, 155, 157, 158, 160, 161, 164, 171, 172, 187, 191, 247}) m[size_t(c)] = " ";
        blank(141, 144); blank(147, 149); blank(166, 168); blank(175, 177); blank(182, 184);
        m[152] = " ";
        m[64] = "A"; m[170] = "A"; m[131] = "F"; m[138] = "S"; m[154] = "S"; m[140] = "AE"; m[156] = "AE";
        m[153] = "TM";
        for (int c : {159, 165, 221, 253, 255}) m[size_t(c)] = "Y";
        for (int c : {162, 169, 199, 231}) m[size_t(c)] = "C";
        m[163] = "L"; m[174] = "R"; m[178] = "2"; m[179] = "3"; m[185] = "1"; m[181] = "U"; m[186] = "O";
        m[188] = "14"; m[189] = "12"; m[190] = "34";
        for (int c : {192, 193, 194, 195, 224, 225, 226, 227}) m[size_t(c)] = "A";
        for (int c : {196, 228, 198, 230}) m[size_t(c)] = "AE";
        m[197] = "AA"; m[229] = "AA";
        for (int c = 200; c <= 203; ++c) m[size_t(c)] = m[size_t(c + 32)] = "E";
        for (int c = 204; c <= 207; ++c) m[size_t(c)] = m[size_t(c + 32)] = "I";
        m[208] = "D"; m[240] = "D"; m[209] = "N"; m[241] = "N";
        for (int c = 210; c <= 213; ++c) m[size_t(c)] = m[size_t(c + 32)] = "O";
        for (int c : {214, 246, 216, 248}) m[size_t(c)] = "OE";
        m[215] = "X";
        for (int c = 217; c <= 219; ++c) m[size_t(c)] = m[size_t(c + 32)] = "U";
        m[220] = "UE"; m[252] = "UE"; m[222] = "P"; m[254] = "P"; m[223] = "SS";
        return m;
    }();
    return t;
}

} // namespace

QString NormalizeText(const QString& text, bool join) {
    QString s;
    s.reserve(text.size());
    for (QChar ch : text) {
        const QByteArray b = toAnsi(QString(ch));
        const unsigned char code = b.size() == 1 ? static_cast<unsigned char>(b.at(0)) : 0;
        // Characters outside Windows-1252 stay as they are.
        const bool mapped = b.size() == 1 && fromAnsiChar(code) == ch;
        const char* r = mapped ? table()[code] : nullptr;
        if (r) s += QLatin1String(r);
        else s += ch;
    }
    auto trimBlanks = [](const QString& v) {
        qsizetype a = 0, e = v.size();
        while (a < e && v.at(a) == u' ') ++a;
        while (e > a && v.at(e - 1) == u' ') --e;
        return v.mid(a, e - a);
    };
    s = trimBlanks(s);
    while (s.contains(QLatin1String("  "))) s.replace(QStringLiteral("  "), QStringLiteral(" "));
    if (join) {
        QString out;
        qsizetype previous = 0;
        for (const QString& w : s.split(u' ')) {
            if (w.size() == 1 && previous == 1) out += w;
            else out += u' ' + w;
            previous = w.size();
        }
        s = trimBlanks(out);
    }
    s = u' ' + s + u' ';
    s.replace(QStringLiteral(" \x01 "), QStringLiteral(" "));
    return trimBlanks(s);
}

} // namespace hvx::modUmwandlung
