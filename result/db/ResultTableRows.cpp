/*
 * Turns a search result and its marks into rows for the result tables, and rows into SQL text. The
 * row builders pair column names with values through makeRow, after value() has brought each text
 * into the form its column kind needs. Mark::read collects a mark's texts, image and counts once,
 * and the trademark, owner, history and image values are then drawn from that copy. Nothing is
 * executed here: the caller binds a row's values, in their order, to the question marks of
 * insertStatement(), while displayStatement() writes the values into the text. Images go by a
 * statement of their own, imageStatement() with imageValues().
 */
#include "result/db/ResultTableRows.h"

#include "platform/Ansi.h"
#include "platform/FormatService.h"
#include "platform/OleDate.h"
#include "platform/Vb.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/model/modVolltext.h"
#include "result/render/modHTML.h"

#include <QDateTime>
#include <QRegularExpression>

namespace hvx::ResultRows {

namespace {

// A null that still carries the text type, so a missing value has the same type as the texts
// beside it; literal() prints it as NULL.
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

// A name as the statement carries it: ASCII names as they are (PostgreSQL folds them),
// names with umlauts in quotes and lower case, as the definition spells them.
QString sqlName(const QString& name) {
    // One character above 127 puts the whole name in quotes: Länder1 becomes "länder1", while
    // RegNr stays as it is and the server reads it as regnr. Quoted names are not folded by the
    // server, so without the lower case here they would miss the column.
    for (const QChar c : name)
        if (c.unicode() > 127) return u'"' + name.toLower() + u'"';
    return name;
}

// Null is tested first, since a null variant would otherwise print as an empty text. Bytes are
// shown by their size only, and quotes are doubled, so O'Neil becomes 'O''Neil'. Numbers arrive as
// text and therefore appear in quotes too, as '12'.
QString literal(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QByteArray) return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    QString s = v.toString();
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

// Names and values are appended in pairs, so entry i of columns belongs to entry i of values. Both
// statements rely on this, and so does the binding of the values.
Row makeRow(const char* table, std::initializer_list<std::pair<const char16_t*, QVariant>> cells) {
    Row row;
    row.table = QString::fromLatin1(table);
    for (const auto& [name, v] : cells) {
        row.columns << QString::fromUtf16(name);
        row.values << v;
    }
    return row;
}

QString number(qint64 n) { return QString::number(n); }

} // namespace

// Converts one text to the form its column takes. Raw text passes untouched, blanks included, and
// is never NULL; for the other kinds an empty text becomes NULL, and so does a number or date that
// cannot be read.
QVariant value(Kind kind, const QString& text) {
    // A null QString would be bound as NULL; raw values never are.
    if (kind == Kind::Raw) return text.isNull() ? QStringLiteral("") : text;
    const QString t = vb::Trim(text);
    if (t.isEmpty()) return nullText();
    switch (kind) {
    case Kind::Text:
        // The column receives the output of TextToHTML for the trimmed text, not the text itself.
        return modHTML::TextToHTML(t);
    case Kind::Number: {
        // A number with a point as decimal separator, as the server reads it.
        static const QRegularExpression numberRe(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
        // The whole text must be a number before Val converts it: 12, -3.5, .5 and 1e3 pass, while
        // 1,5 and 12a become NULL instead of a partly read number.
        if (!numberRe.match(t).hasMatch()) return nullText();
        const double v = vb::Val(t);
        // At most 15 significant digits are kept and needless zeros go: 007.50 becomes 7.5. From
        // 16 digits before the point the exponent form appears, so 1234567890123456 becomes
        // 1.23456789012346e+15.
        return QString::number(v, 'g', 15);
    }
    case Kind::Date: {
        // The German reading comes first and ISO is tried only when that fails. Either way the
        // result is written day first, so 2024-03-05, read as ISO, becomes 05.03.2024.
        QDate d = FormatService::german().parseDate(t);
        if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
        return d.isValid() ? QVariant(d.toString(QStringLiteral("dd.MM.yyyy"))) : nullText();
    }
    case Kind::Raw:
        break;
    }
    return text;
}

// Builds the statement for binding. Columns RegNr and Länder1 give (RegNr, "länder1") VALUES (?,
// ?). The question marks are counted from values and the names from columns, so the two lists must
// stay equally long.
QString Row::insertStatement() const {
    QStringList names;
    for (const QString& c : columns) names << sqlName(c);
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
}

// Gives the row as readable text. Unlike insertStatement() it leaves the column names unquoted, in
// their original spelling, and puts the values in place of the question marks.
QString Row::displayStatement() const {
    QStringList literals;
    for (const QVariant& v : values) literals << literal(v);
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + literals.join(QStringLiteral(", ")) + u')';
}

// listIndex selects the list that is read, while ldx is only the number written to the row, so the
// caller has to pass two that belong together. The Bestand pointer is dereferenced at once:
// listIndex must name a list that has one.
Row resultRow(clsResult& result, qint16 listIndex, int ldx, qint16 bdx) {
    const clsResult::ListData& list = result.storedList(listIndex);
    clsBestand& bestand = *result.Bestand(listIndex);
    // A result date of zero or below counts as not set, and today's date is written instead.
    const QDate datum = result.Datum() > 0 ? oleToDate(result.Datum()) : QDate::currentDate();
    return makeRow("t_Result", {
                                   {u"AuftragsNr", value(Kind::Raw, result.AuftragsNr())},
                                   {u"ldx", value(Kind::Number, number(ldx))},
                                   {u"bdx", value(Kind::Number, number(bdx))},
                                   {u"Typ", value(Kind::Number, number(list.recherchetyp))},
                                   {u"Anzahl", value(Kind::Number, number(bestand.AnzMarken(bdx)))},
                                   {u"Auftragstext", value(Kind::Text, result.AuftragsText())},
                                   {u"Klassen", value(Kind::Text, list.suchKlassen)},
                                   {u"Suchstring", value(Kind::Text, list.suchstring)},
                                   {u"Stand", value(Kind::Date, bestand.Stand(bdx))},
                                   {u"Datum", value(Kind::Date, datum.toString(QStringLiteral("dd.MM.yyyy")))},
                               });
}

// Copies what the row builders need from one mark. The owner and history counts are taken from the
// converted text, so v has to be filled before them.
Mark Mark::read(const clsMarken& marken, qint32 mdx) {
    Mark m;
    m.id = marken.Id(mdx);
    m.bestand = marken.Bestand(mdx);
    m.v = fromAnsi(marken.StringVar_Uncompressed(mdx));
    m.f = marken.StringFix(mdx);
    m.image = marken.ImageData(mdx);
    m.owners = modVolltext::AnzInhaber(m.v);
    m.histories = modVolltext::AnzHistorien(m.v);
    return m;
}

// Looks in both texts of the mark, v and f, so callers need not know which of them holds a field.
QString Mark::field(int fieldId) const { return modVolltext::FeldWert(v, f, fieldId); }

Row trademarkRow(const QString& auftragsNr, int ldx, qint16 bdx, qint32 mdx, clsMarken& marken, const Mark& mark) {
    const bool ns = mark.bestand == u"NS";
    // For NS marks field 6 belongs to the reason below, so the business column gets an empty text
    // and thus NULL.
    const QString business = ns ? QString() : mark.field(6);
    // For NS marks the two fields are joined by ^^: A in field 21 and B in field 6 give A^^B. The
    // separator stays even when both are empty, so the joined text is never blank.
    const QString reason = ns ? mark.field(21) + QStringLiteral("^^") + mark.field(6) : mark.field(21);
    // Only IR marks carry a country here, the first two characters of field 10; an empty field
    // gives NULL.
    const QVariant land = mark.bestand == u"IR" ? value(Kind::Text, mark.field(10).left(2)) : nullText();
    auto text = [&](int fieldId) { return value(Kind::Text, mark.field(fieldId)); };
    // The keys are passed as Raw here and as Number in the owner and history rows. Both give the
    // same digits for these integers, so the rows still match on them. VeröffentlichungSeite is
    // the one mark field read as a number: a page such as 12a is stored as NULL.
    return makeRow(
        "t_Result_Trademarks",
        {
            {u"AuftragsNr", value(Kind::Raw, auftragsNr)},
            {u"ldx", value(Kind::Raw, number(ldx))},
            {u"bdx", value(Kind::Raw, number(bdx))},
            {u"mdx", value(Kind::Raw, number(mdx))},
            {u"Id", value(Kind::Text, mark.id)},
            {u"Antwort", value(Kind::Text, number(marken.Antwort(mdx)))},
            {u"Bestand", value(Kind::Text, mark.bestand)},
            {u"RegNr", value(Kind::Text, marken.RegNr(mdx))},
            {u"Treffer", value(Kind::Text, marken.Treffer(mdx))},
            {u"Marke", value(Kind::Text, marken.Marke(mdx))},
            {u"Klassen", value(Kind::Text, marken.Klassen(mdx))},
            {u"Fundstelle", value(Kind::Text, marken.Fundstelle(mdx))},
            {u"Status", value(Kind::Number, number(marken.Status(mdx)))},
            {u"Stand", value(Kind::Date, marken.Stand(mdx))},
            {u"Land", land},
            {u"RefNr", text(23)},
            {u"Aktenzeichen", text(4)},
            {u"Anmeldung", text(102)},
            {u"Bekanntmachung", text(110)},
            {u"BekanntmachungJahr", text(19)},
            {u"Eintragung", text(104)},
            {u"Veröffentlichung", text(103)},
            {u"VeröffentlichungJahr", text(109)},
            {u"VeröffentlichungHeft", text(107)},
            {u"VeröffentlichungSeite", value(Kind::Number, mark.field(108))},
            {u"Verlängerung", text(114)},
            {u"KollektivDatum", text(111)},
            {u"Basisanmeldung", text(14)},
            {u"Basiseintragung", text(15)},
            {u"Schutzdauer", text(20)},
            {u"Sprache", text(16)},
            {u"Wortmarke", text(126)},
            {u"Bildmarke", text(124)},
            {u"Kombimarke", text(125)},
            {u"DreiD", text(120)},
            {u"Farbig", text(119)},
            {u"Graustufen", text(118)},
            {u"Hörmarke", text(121)},
            {u"Schnelleintragung", text(127)},
            {u"Beschreibend", text(122)},
            {u"Durchgesetzt", text(123)},
            {u"PrioAusstellung", text(11)},
            {u"PrioTeil", text(12)},
            {u"PrioUnion", text(13)},
            {u"Geschäftsbetrieb", value(Kind::Text, business)},
            {u"Gebührenklassen", text(8)},
            {u"WienKl", text(17)},
            {u"Farben", text(9)},
            {u"Suchworte", text(26)},
            {u"Übersetzung", text(18)},
            {u"Verfahrensstand", text(22)},
            {u"Verfahrensgrund", value(Kind::Text, reason)},
            {u"Vertreter", text(5)},
            {u"Zustellanschrift", text(27)},
            {u"Waren", text(7)},
            {u"Länder1", text(30)},
            {u"Länder2", text(31)},
            {u"AnzInhaber", value(Kind::Number, number(mark.owners))},
            {u"AnzHistorien", value(Kind::Number, number(mark.histories))},
            {u"ImageExist", QVariant(mark.image.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"))},
            {u"Filter", value(Kind::Raw, number(marken.Filter(mdx)))},
        });
}

// Writes one owner of the mark; lfd both selects the owner and is stored as its number. It is
// narrowed to 16 bits for the lookup, so it must not exceed 32767. The parts are numbered
// differently from the column order: 2 is the town, 3 the postcode and 4 the street.
Row ownerRow(const QString& auftragsNr, int ldx, qint16 bdx, qint32 mdx, const Mark& mark, int lfd) {
    auto part = [&](int n) { return value(Kind::Text, modVolltext::GetInhaber(mark.v, qint16(lfd), n)); };
    return makeRow("t_Result_Trademarks_Inhaber", {
                                                      {u"AuftragsNr", value(Kind::Raw, auftragsNr)},
                                                      {u"ldx", value(Kind::Number, number(ldx))},
                                                      {u"bdx", value(Kind::Number, number(bdx))},
                                                      {u"mdx", value(Kind::Number, number(mdx))},
                                                      {u"Lfd", value(Kind::Number, number(lfd))},
                                                      {u"Name", part(1)},
                                                      {u"Strasse", part(4)},
                                                      {u"PLZ", part(3)},
                                                      {u"Ort", part(2)},
                                                      {u"Land", part(5)},
                                                  });
}

// Works like ownerRow, but part() returns the plain text because the columns need different kinds.
// Part 3 is read as a date and part 5 as a number, so a page given as 12-14 becomes NULL; the
// other parts are stored as text.
Row historyRow(const QString& auftragsNr, int ldx, qint16 bdx, qint32 mdx, const Mark& mark, int lfd) {
    auto part = [&](int n) { return modVolltext::GetHistorie(mark.v, qint16(lfd), n); };
    return makeRow("t_Result_Trademarks_Historie", {
                                                       {u"AuftragsNr", value(Kind::Raw, auftragsNr)},
                                                       {u"ldx", value(Kind::Number, number(ldx))},
                                                       {u"bdx", value(Kind::Number, number(bdx))},
                                                       {u"mdx", value(Kind::Number, number(mdx))},
                                                       {u"Lfd", value(Kind::Number, number(lfd))},
                                                       {u"Satzart", value(Kind::Text, part(1))},
                                                       {u"Datum", value(Kind::Date, part(3))},
                                                       {u"Heft", value(Kind::Text, part(4))},
                                                       {u"Seite", value(Kind::Number, part(5))},
                                                       {u"Überschrift", value(Kind::Text, part(2))},
                                                       {u"Historie", value(Kind::Text, part(6))},
                                                   });
}

QString imageStatement() {
    // One statement, so that two exports adding the same mark at once cannot both add
    // it; the row is left alone, Changed included, when it already holds these bytes.
    return QStringLiteral(
        "INSERT INTO t_Result_Images (Id, ImageData, ImageLen, Changed) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (Id) DO UPDATE SET ImageData = EXCLUDED.ImageData, ImageLen = EXCLUDED.ImageLen, "
        "Changed = EXCLUDED.Changed WHERE t_Result_Images.ImageLen IS DISTINCT FROM EXCLUDED.ImageLen "
        "OR t_Result_Images.ImageData IS DISTINCT FROM EXCLUDED.ImageData");
}

QVariantList imageValues(const Mark& mark, const QDateTime& changed) {
    // Changed in ISO form, which the server reads whatever its date order.
    return {mark.id, mark.image, QString::number(mark.imageLen()),
            changed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
}

} // namespace hvx::ResultRows
