// Data of the history note code tables.
//
// Every table lists all of its codes in the order in which expansion applies them. Only
// some texts are known to this build; a code without a text keeps its place and its
// markers stay visible in the note until its text is added below. Codes of one group
// share a text: adding it for one code gives it to the whole group.

#include "result/model/modVolltext_CodeData.h"

// clang-format off
namespace hvx::modVolltext::codedata {

namespace {

constexpr Layout kLayoutData[] = {
    {"1", "\\par\\li250\\b"},
    {"2", "\\par\\li250"},
    {"3", "\\par \\li250"},
    {"4", "{\\li250\\par\\b "},
    {"5", " \\par "},
    {"6", "\\par "},
    {"7", ", \\b0"},
    {"8", "\\par\\b "},
};

// ---- International registrations: 01-09, 10-21, 23-281 (there is no 22) ----------------

constexpr Range kInternationalRanges[] = {{1, 9, 2}, {10, 21, 1}, {23, 281, 1}};

constexpr Text kInternationalTexts[] = {
    {"01", u"Löschung auf Antrag eines Herkunftsamtes mit Wirkung für einige Waren und Dienstleistungen in "
           u"Einklang mit Artikel  6(4) des Abkommens oder Artikel 6(4) des Protokolls"},
    {"11", u"Folgende Waren/Dienstleistungen sind betroffen und werden von der Basis-Liste gelöscht"},
    {"12", u"Folgende Waren/Dienstleistungen sind nicht betroffen und verbleiben in der Basis-Liste"},
    {"21", u"Es wurde kein Antrag auf Überprüfung oder Berufung eingereicht."},
    {"23", u"Ein Antrag auf Überprüfung oder Berufung wurde eingereicht."},
    {"64", u"Schutzversagung für Deutschland"},
    {"170", u"Deutschland"},
    {"185", u"Frankreich"},
    {"188", u"Inhaber  "},
    {"191", u"Vertreter"},
    {"232", u"Schweiz"},
    {"281", u"Kuba"},
};

constexpr Group kInternationalGroups[] = {
    {{"14", "17"}},   {{"24", "25"}},   {{"29", "30"}},   {{"31", "34"}},   {{"32", "33"}},
    {{"38", "40"}},   {{"44", "45"}},   {{"48", "49"}},   {{"54", "55"}},   {{"58", "59"}},
    {{"60", "61"}},   {{"63", "65"}},   {{"66", "68"}},   {{"73", "74"}},   {{"75", "76"}},
    {{"86", "87"}},   {{"96", "97"}},   {{"102", "103"}}, {{"120", "121"}}, {{"128", "129"}},
    {{"143", "144"}}, {{"157", "160"}}, {{"161", "163"}}, {{"175", "176"}}, {{"191", "201", "202", "203"}},
    {{"204", "205"}}, {{"258", "261"}},
};

// ---- Community marks: there are no 9 and 11; the order is not ascending ----------------

constexpr Range kCommunityRanges[] = {
    {10, 10, 1},   {12, 119, 1},  {164, 171, 1}, {175, 185, 1}, {120, 131, 1},
    {172, 173, 1}, {132, 135, 1}, {174, 174, 1}, {136, 163, 1},
};

constexpr Text kCommunityTexts[] = {
    {"10", u"Anträge auf Umwandlung einer Internationalen Registrierung in eine Schutzerstreckung auf einen "
           u"Mitgliedsstaat des Madrider Protokolls oder des Madrider Abkommens"},
    {"56", u"Final decision - Opposition not duly entered"},
    {"61", u"No decision - Opposition not duly entered"},
    {"116", u"Widerspruchsnummer:"},
    {"149", u"Englisch"},
    {"152", u"Deutsch"},
    {"163", u"Heft"},
    {"170", u"Widersrechender:"},
};

constexpr Group kCommunityGroups[] = {
    {{"34", "35"}}, {{"41", "43"}}, {{"42", "44"}}, {{"116", "164"}},
};

// ---- German marks: 10-222 (there is no 9) ------------------------------------------------

constexpr Range kGermanRanges[] = {{10, 222, 1}};

constexpr Text kGermanTexts[] = {
    {"10", u"Anträge auf Eintragung einer geographischen Marke oder einer Ursprungsbezeichnung nach der "
           u"VO(EWG) Nr. 2081/92"},
    {"11", u"Löschungsverfahren auf Anträge Dritter gemäß §50 MarkenG abgeschlossen (ohne Auswirkungen auf "
           u"die Marke)"},
    // The closing bracket is missing in the register's own text.
    {"13", u"Widerspruchsverfahren abgeschlossen (ohne Auswirkungen eines Widerspruchs auf die Marke"},
    {"30", u"Dingliche Rechte, Zwangsvollstreckung, Konkursverfahren"},
    {"222", u"Heft"},
};

constexpr Group kGermanGroups[] = {
    {{"30", "31"}}, {{"104", "105"}}, {{"168", "174"}}, {{"194", "200"}},
};

} // namespace

const std::span<const Layout> kLayout = kLayoutData;

const TableData kInternational = {kInternationalRanges, kInternationalTexts, kInternationalGroups};
const TableData kCommunity = {kCommunityRanges, kCommunityTexts, kCommunityGroups};
const TableData kGerman = {kGermanRanges, kGermanTexts, kGermanGroups};

} // namespace hvx::modVolltext::codedata
// clang-format on
