#include "main/formats/clsFormate.h"

#include "platform/ProfileFile.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"

#include <cmath>
#include <limits>

namespace hvx {

namespace {

[[noreturn]] void subscript() { throw RuntimeError(err::SubscriptOutOfRange); }

const QString kHead = QStringLiteral("Printformats");
const QLatin1String kDE("DE");

QString formatSection(int i) { return QStringLiteral("Format_%1").arg(i); }
QString fieldSection(int i, int k) { return QStringLiteral("Format_%1_Field_%2").arg(i).arg(k); }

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

clsFormate::clsFormate() { Init(); }

void clsFormate::Init() {
    m_anzahl = 0;
    m_default = 0;
    m_current = 0;
    m_capacity = 1;
    m_nameDE = QVector<QString>(2);
    m_nameEN = QVector<QString>(2);
    m_liste = QVector<bool>(2, false);
    m_querformat = QVector<bool>(2, false);
    m_typ = QVector<qint32>(2, 0);
    m_border = QVector<qint32>(2, 0);
    m_fields.clear();
    m_fields.resize(2);
    m_neuSchreiben = false;
}

void clsFormate::grow() {
    if (m_capacity >= m_anzahl)
        return;
    const int n = m_anzahl + 1;
    m_nameDE.resize(n);
    m_nameEN.resize(n);
    m_liste.resize(n);
    m_querformat.resize(n);
    m_typ.resize(n);
    m_border.resize(n);
    m_fields.resize(size_t(n));
    m_capacity = m_anzahl;
}

void clsFormate::checkRead(qint16 i) const {
    if (i < 0 || i > m_capacity)
        subscript();
}

void clsFormate::checkWrite(qint16 i) {
    if (i < 0)
        subscript();
    if (i > m_anzahl) {
        m_anzahl = i;
        grow();
    }
}

void clsFormate::setAnzahl(qint16 value) {
    m_anzahl = value;
    grow();
}

qint32 clsFormate::Border(qint16 i) const {
    checkRead(i);
    return m_border[i];
}
void clsFormate::setBorder(qint16 i, qint32 value) {
    checkWrite(i);
    m_border[i] = value;
}

void clsFormate::setDefault(qint16 value) {
    checkWrite(value);
    m_default = value;
}
void clsFormate::setCurrent(qint16 value) {
    checkWrite(value);
    m_current = value;
}

QString clsFormate::Name(qint16 i, const QString& sprache) const {
    checkRead(i);
    return sprache == kDE ? m_nameDE[i] : m_nameEN[i];
}
void clsFormate::setName(qint16 i, const QString& sprache, const QString& value) {
    checkWrite(i);
    (sprache == kDE ? m_nameDE : m_nameEN)[i] = value;
}

bool clsFormate::Liste(qint16 i) const {
    checkRead(i);
    return m_liste[i];
}
void clsFormate::setListe(qint16 i, bool value) {
    checkWrite(i);
    m_liste[i] = value;
}

qint32 clsFormate::Typ(qint16 i) const {
    checkRead(i);
    return m_typ[i];
}
void clsFormate::setTyp(qint16 i, qint32 value) {
    checkWrite(i);
    m_typ[i] = value;
}

bool clsFormate::Querformat(qint16 i) const {
    checkRead(i);
    return m_querformat[i];
}
void clsFormate::setQuerformat(qint16 i, bool value) {
    checkWrite(i);
    m_querformat[i] = value;
}

clsFormatFields& clsFormate::Fields(qint16 i) {
    checkRead(i);
    auto& f = m_fields[size_t(i)];
    if (!f)
        f = std::make_unique<clsFormatFields>();
    return *f;
}

void clsFormate::Remove(qint16 i) {
    if (i < 1 || i > m_anzahl)
        return;
    for (qint16 k = qint16(i + 1); k <= m_anzahl; ++k) {
        setName(qint16(k - 1), kDE, Name(k, kDE));
        setName(qint16(k - 1), QStringLiteral("EN"), Name(k, QStringLiteral("EN")));
        setListe(qint16(k - 1), Liste(k));
        setQuerformat(qint16(k - 1), Querformat(k));
        setBorder(qint16(k - 1), Border(k));
        setTyp(qint16(k - 1), Typ(k));
        clsFormatFields& von = Fields(k);
        clsFormatFields& nach = Fields(qint16(k - 1));
        nach.Init();
        nach.setAnzahl(von.Anzahl());
        for (qint16 f = 1; f <= von.Anzahl(); ++f) {
            nach.setAlign(f, von.Align(f));
            nach.setBreite(f, von.Breite(f));
            nach.setHeader(f, kDE, von.Header(f, kDE));
            nach.setHeader(f, QStringLiteral("EN"), von.Header(f, QStringLiteral("EN")));
            nach.setLines(f, von.Lines(f));
            for (qint16 l = 1; l <= von.Lines(f) && l <= clsFormatFields::MaxLines; ++l)
                nach.setField(f, l, von.Field(f, l));
        }
    }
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
    const qint16 last = m_anzahl;
    m_nameDE[last].clear();
    m_nameEN[last].clear();
    m_liste[last] = false;
    m_querformat[last] = false;
    m_border[last] = 0;
    m_typ[last] = 0;
    Fields(last).Init();
    m_neuSchreiben = true;
    --m_anzahl;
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

    qint16 j = 0;
    for (int i = 1; i <= count; ++i) {
        const QString s = formatSection(i);
        const QString name = r.text(s, QStringLiteral("NameDE"));
        if (name.isEmpty())
            continue;
        bool doppelt = false;
        for (qint16 t = 1; t <= j && !doppelt; ++t)
            doppelt = (m_nameDE[t] == name);
        if (doppelt)
            continue;
        ++j;
        setName(j, kDE, name);
        setName(j, QStringLiteral("EN"), r.text(s, QStringLiteral("NameEN")));
        setListe(j, r.flag(s, QStringLiteral("List")));
        setQuerformat(j, r.flag(s, QStringLiteral("Landscape")));
        setTyp(j, r.int32(s, QStringLiteral("Type")));
        setBorder(j, r.int32(s, QStringLiteral("Border"), QStringLiteral("7")));
        clsFormatFields& ff = Fields(j);
        ff.Init();
        qint16 nf = r.int16(s, QStringLiteral("Fields"));
        if (nf > clsFormatFields::MaxFields) {
            m_warnungen << QStringLiteral("[%1] Fields: %2").arg(s).arg(nf);
            nf = clsFormatFields::MaxFields;
        }
        if (nf > 0)
            ff.setAnzahl(nf);
        for (qint16 k = 1; k <= nf; ++k) {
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
    m_anzahl = j;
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
            p.writeString(kHead, QStringLiteral("Count"), zahl(m_anzahl));
            p.writeString(kHead, QStringLiteral("Default"), zahl(m_default) + sep);
            for (qint16 i = 1; i <= m_anzahl; ++i) {
                const QString s = formatSection(i);
                p.writeString(s, QStringLiteral("NameDE"), m_nameDE[i]);
                p.writeString(s, QStringLiteral("NameEN"), m_nameEN[i]);
                p.writeString(s, QStringLiteral("List"), flag(m_liste[i]));
                p.writeString(s, QStringLiteral("Landscape"), flag(m_querformat[i]));
                p.writeString(s, QStringLiteral("Type"), zahl(m_typ[i]));
                p.writeString(s, QStringLiteral("Border"), zahl(m_border[i]));
                clsFormatFields& ff = Fields(i);
                p.writeString(s, QStringLiteral("Fields"), zahl(ff.Anzahl()) + sep);
                for (qint16 k = 1; k <= ff.Anzahl(); ++k) {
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
