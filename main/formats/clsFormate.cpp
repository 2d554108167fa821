#include "main/formats/clsFormate.h"

#include "platform/Ansi.h"
#include "platform/ProfileFile.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace hvx {

namespace {

const QString kHead = QStringLiteral("Printformats");
const QLatin1String kDE("DE");

QString formatSection(int i) { return QStringLiteral("Format_%1").arg(i); }
QString fieldSection(int i, int k) { return QStringLiteral("Format_%1_Field_%2").arg(i).arg(k); }

// The format and field numbers of a section named as fieldSection() names it, compared as
// the profile compares names (upper-cased); false for any other name.
bool fieldSectionNumbers(const QString& name, int& i, int& k) {
    static const QString kFormat = QStringLiteral("FORMAT_"), kField = QStringLiteral("_FIELD_");
    const QString u = UCase(name);
    if (!u.startsWith(kFormat)) return false;
    const qsizetype at = u.indexOf(kField, kFormat.size());
    if (at < 0) return false;
    const QStringView a = QStringView(u).mid(kFormat.size(), at - kFormat.size());
    const QStringView b = QStringView(u).mid(at + kField.size());
    bool okA = false, okB = false;
    i = a.toInt(&okA);
    k = b.toInt(&okB);
    return okA && okB && QString::number(i) == a && QString::number(k) == b;
}

// Reads the leading number of a profile value, rounded half to even. A value that does
// not fit in [lo, hi] is reported and read as `fallback`.
class Leser {
public:
    Leser(const ProfileFile& p, QStringList& w) : m_p(p), m_w(w) {}
    QString text(const QString& s, const QString& k, const QString& def = {}) const {
        return m_p.getString(s, k, def, ProfileFile::DefaultBufferSize);
    }
    qint64 zahl(const QString& s, const QString& k, const QString& def, qint64 lo, qint64 hi,
                qint64 fallback = 0) const {
        const double v = vb::roundHalfEven(vb::Val(text(s, k, def)));
        if (!std::isfinite(v) || v < double(lo) || v > double(hi)) {
            m_w << QStringLiteral("[%1] %2: %3").arg(s, k, text(s, k, def));
            return fallback;
        }
        return qint64(v);
    }
    qint16 int16(const QString& s, const QString& k, const QString& def = QStringLiteral("0")) const {
        return qint16(zahl(s, k, def, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
    }
    qint32 int32(const QString& s, const QString& k, const QString& def = QStringLiteral("0")) const {
        return qint32(zahl(s, k, def, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    }
    bool flag(const QString& s, const QString& k) const { return text(s, k, QStringLiteral("0")) == QLatin1String("1"); }
    QStringList& warnungen() const { return m_w; }

private:
    const ProfileFile& m_p;
    QStringList& m_w;
};

} // namespace

clsFormate& clsFormate::Instance() {
    static clsFormate instance;
    return instance;
}

clsFormate::Format::Format(const Format& o)
    : nameDE(o.nameDE), nameEN(o.nameEN), liste(o.liste), querformat(o.querformat), typ(o.typ), border(o.border),
      fields(o.fields ? std::make_unique<clsFormatFields>(*o.fields) : nullptr) {}

clsFormate::Format& clsFormate::Format::operator=(const Format& o) {
    if (this != &o)
        *this = Format(o);
    return *this;
}

clsFormate::clsFormate() { Init(); }

void clsFormate::Init() {
    m_formate.clear();
    m_default = 0;
    m_current = 0;
    m_neuSchreiben = false;
}

qint32 clsFormate::Border(qint16 i) const { return m_formate.lesen(i).border; }
void clsFormate::setBorder(qint16 i, qint32 value) { m_formate.schreiben(i).border = value; }

void clsFormate::setDefault(qint16 value) {
    m_formate.schreiben(value);
    m_default = value;
}
void clsFormate::setCurrent(qint16 value) {
    m_formate.schreiben(value);
    m_current = value;
}

QString clsFormate::Name(qint16 i, const QString& sprache) const {
    const Format& f = m_formate.lesen(i);
    return sprache == kDE ? f.nameDE : f.nameEN;
}
void clsFormate::setName(qint16 i, const QString& sprache, const QString& value) {
    Format& f = m_formate.schreiben(i);
    (sprache == kDE ? f.nameDE : f.nameEN) = value;
}

bool clsFormate::Liste(qint16 i) const { return m_formate.lesen(i).liste; }
void clsFormate::setListe(qint16 i, bool value) { m_formate.schreiben(i).liste = value; }

qint32 clsFormate::Typ(qint16 i) const { return m_formate.lesen(i).typ; }
void clsFormate::setTyp(qint16 i, qint32 value) { m_formate.schreiben(i).typ = value; }

bool clsFormate::Querformat(qint16 i) const { return m_formate.lesen(i).querformat; }
void clsFormate::setQuerformat(qint16 i, bool value) { m_formate.schreiben(i).querformat = value; }

clsFormatFields& clsFormate::Fields(qint16 i) {
    auto& f = m_formate.lesen(i).fields;
    if (!f)
        f = std::make_unique<clsFormatFields>();
    return *f;
}

void clsFormate::Remove(qint16 i) {
    if (i < 1 || i > Anzahl())
        return;
    m_formate.entferne(i);
    // Default and Current keep naming the same format: every number behind the removed
    // one moves down with it, the removed one itself becomes "none".
    auto folge = [i](qint16& wert) {
        if (wert == i)
            wert = 0;
        else if (wert > i)
            --wert;
    };
    folge(m_default);
    folge(m_current);
    m_neuSchreiben = true;
}

bool clsFormate::Load(const QString& file) {
    if (!file.trimmed().isEmpty())
        m_pfad = file;
    if (m_pfad.isEmpty())
        return false;
    ProfileFile p(m_pfad);
    p.load();
    Init();
    m_warnungen.clear();
    Leser r(p, m_warnungen);

    const qint16 count = r.int16(kHead, QStringLiteral("Count"));
    const qint16 def = r.int16(kHead, QStringLiteral("Default"));
    const qint16 cur = r.int16(kHead, QStringLiteral("Current"));
    if (count > 0)
        setAnzahl(count);
    if (def >= 0)
        setDefault(def);
    if (cur >= 0)
        setCurrent(cur);

    // The field sections the file holds. A format may claim up to a hundred fields the file
    // has no section for; each would cost a look-up per key to read the defaults that a
    // new field holds anyway.
    QSet<std::pair<int, int>> feldAbschnitte;
    for (const QString& name : p.sectionNames()) {
        int i = 0, k = 0;
        if (fieldSectionNumbers(name, i, k)) feldAbschnitte.insert({i, k});
    }

    qint16 j = 0;
    QSet<QString> namen; // the German names taken: a repeated one is passed over
    for (int i = 1; i <= count; ++i) {
        const QString s = formatSection(i);
        const QString name = r.text(s, QStringLiteral("NameDE"));
        if (name.isEmpty() || namen.contains(name))
            continue;
        namen.insert(name);
        ++j;
        setName(j, kDE, name);
        setName(j, QStringLiteral("EN"), r.text(s, QStringLiteral("NameEN")));
        setListe(j, r.flag(s, QStringLiteral("List")));
        setQuerformat(j, r.flag(s, QStringLiteral("Landscape")));
        setTyp(j, r.int32(s, QStringLiteral("Type")));
        setBorder(j, r.int32(s, QStringLiteral("Border"), QStringLiteral("7")));
        qint16 nf = r.int16(s, QStringLiteral("Fields"));
        if (nf > clsFormatFields::MaxFields) {
            m_warnungen << QStringLiteral("[%1] Fields: %2").arg(s).arg(nf);
            nf = clsFormatFields::MaxFields;
        }
        // A format without fields gets its (empty) field list when it is first asked for:
        // thousands of formats in a damaged file need not each hold a grid meanwhile.
        if (nf <= 0)
            continue;
        clsFormatFields& ff = Fields(j);
        ff.Init();
        ff.setAnzahl(nf);
        for (qint16 k = 1; k <= nf; ++k) {
            if (!feldAbschnitte.contains({i, int(k)}))
                continue;
            const QString fs = fieldSection(i, k);
            ff.setHeader(k, kDE, r.text(fs, QStringLiteral("HeaderDE")));
            ff.setHeader(k, QStringLiteral("EN"), r.text(fs, QStringLiteral("HeaderEN")));
            ff.setBreite(k, r.int32(fs, QStringLiteral("Width")));
            ff.setAlign(k, r.int32(fs, QStringLiteral("Align")));
            qint16 nl = r.int16(fs, QStringLiteral("Lines"));
            if (nl > clsFormatFields::MaxLines) {
                m_warnungen << QStringLiteral("[%1] Lines: %2").arg(fs).arg(nl);
                nl = clsFormatFields::MaxLines;
            }
            ff.setLines(k, nl < 0 ? qint16(0) : nl);
            for (qint16 m = 1; m <= nl; ++m)
                ff.setField(k, m, r.int32(fs, QStringLiteral("Line%1").arg(m)));
        }
    }
    setAnzahl(j);
    // The file's own Default and Current stay as read; numbers beyond the count are not
    // checked here, as the print and dialog code test them where they use them.
    m_neuSchreiben = false;
    return true;
}

bool clsFormate::Save(const QString& file, bool loeschen, QString* error) {
    if (!file.trimmed().isEmpty())
        m_pfad = file;
    if (m_pfad.isEmpty()) {
        if (error)
            *error = QStringLiteral("Fehler beim Speichern der Formate\nDateiname der INI-Datei fehlt");
        return false;
    }
    const bool neu = loeschen || m_neuSchreiben;
    const bool ok = updateProfileFile(
        m_pfad,
        [&](ProfileFile& p) {
            if (neu)
                p.setBytes({});
            const QString sep = p.getString(kHead, QStringLiteral("Count")).isEmpty() ? QStringLiteral("\r\n;")
                                                                                      : QString();
            const auto zahl = [](qint64 v) { return QString::number(v); };
            const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
            p.writeString(kHead, QStringLiteral("Count"), zahl(Anzahl()));
            p.writeString(kHead, QStringLiteral("Default"), zahl(m_default) + sep);
            // A list whose file would be larger than a profile file may be (a planted file
            // of thousands of formats, each claiming a hundred fields) is not written: the
            // save fails and leaves the file as it was, so writing stops there.
            const auto passt = [&p] { return p.size() <= ProfileFile::MaxFileSize; };
            for (qint16 i = 1; i <= Anzahl() && passt(); ++i) {
                const QString s = formatSection(i);
                const Format& f = m_formate.lesen(i);
                p.writeString(s, QStringLiteral("NameDE"), f.nameDE);
                p.writeString(s, QStringLiteral("NameEN"), f.nameEN);
                p.writeString(s, QStringLiteral("List"), flag(f.liste));
                p.writeString(s, QStringLiteral("Landscape"), flag(f.querformat));
                p.writeString(s, QStringLiteral("Type"), zahl(f.typ));
                p.writeString(s, QStringLiteral("Border"), zahl(f.border));
                clsFormatFields& ff = Fields(i);
                p.writeString(s, QStringLiteral("Fields"), zahl(ff.Anzahl()) + sep);
                for (qint16 k = 1; k <= ff.Anzahl() && passt(); ++k) {
                    const QString fs = fieldSection(i, k);
                    p.writeString(fs, QStringLiteral("HeaderDE"), ff.Header(k, kDE));
                    p.writeString(fs, QStringLiteral("HeaderEN"), ff.Header(k, QStringLiteral("EN")));
                    p.writeString(fs, QStringLiteral("Lines"), zahl(ff.Lines(k)));
                    for (qint16 m = 1; m <= ff.Lines(k) && m <= clsFormatFields::MaxLines; ++m)
                        p.writeString(fs, QStringLiteral("Line%1").arg(m), zahl(ff.Field(k, m)));
                    p.writeString(fs, QStringLiteral("Width"), zahl(ff.Breite(k)));
                    p.writeString(fs, QStringLiteral("Align"), zahl(ff.Align(k)) + sep);
                }
            }
        },
        error);
    if (ok && neu)
        m_neuSchreiben = false;
    return ok;
}

} // namespace hvx
