#pragma once
// The hit list of one register of one list: the marks one register contributed to a
// result, each with its stored fields, its answer and its full-text record.
//
// Marks are numbered 1 to AnzMarken. A mark number goes through the order map to a
// slot, and every per-mark value lives at that slot; sorting (SortListe) rearranges only
// the order map, never the data. Slot 0 and mark number 0 belong to no mark.
//
// Every setter that takes a mark number first applies the new-mark rule: a number above
// AnzMarken makes it the new count, counts the new marks unanswered and grows the
// storage. Accessors trap nothing: a mark number outside the storage raises
// RuntimeError(SubscriptOutOfRange), a 16-bit counter leaving its range raises
// RuntimeError(Overflow). A list holds at most 32767 marks.
//
// Record bytes (StringFix, StringVar, ImageData) are kept as bytes: one byte per
// character of the original's Windows-1252 "binary strings".

#include "result/model/clsDefinitionen.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace hvx {

class clsMarken {
public:
    // The largest number of marks a list can hold (the counters are 16-bit).
    static constexpr qint32 kMaxMarken = 32767;

    clsMarken();
    clsMarken(const clsMarken&) = delete;
    clsMarken& operator=(const clsMarken&) = delete;

    // ---- Counts --------------------------------------------------------------------

    // The number of marks; raises Overflow above 32767.
    qint16 AnzMarken() const;
    // Sets the count only (and grows the storage to it); counters and stored values stay.
    // Lowering it keeps the old slots, which later setters reuse.
    void setAnzMarken(qint16 value);
    // Makes room for `count` marks without changing the list (a loader that knows how many
    // marks follow saves growing the storage one mark at a time).
    void reserve(qint32 count);

    // Marks answered 0, 1, 2 and 3; the setters overwrite a counter as given.
    qint16 AnzUnbeantwortet() const { return m_anzUnbeantwortet; }
    void setAnzUnbeantwortet(qint16 value) { m_anzUnbeantwortet = value; }
    qint16 AnzJa() const { return m_anzJa; }
    void setAnzJa(qint16 value) { m_anzJa = value; }
    qint16 AnzNein() const { return m_anzNein; }
    void setAnzNein(qint16 value) { m_anzNein = value; }
    qint16 AnzHinweise() const { return m_anzHinweise; }
    void setAnzHinweise(qint16 value) { m_anzHinweise = value; }

    // True once the list received two different non-empty hit words; false again only
    // through Init.
    bool TrefferVorhanden() const { return m_trefferVorhanden; }

    // ---- Per-mark values -------------------------------------------------------------

    // The answer; the setter moves the mark from its old answer's counter to the new one's
    // (8, 9 and other values belong to no counter).
    hvx_Antwort Antwort(qint32 mdx) const;
    void setAntwort(qint32 mdx, hvx_Antwort value);

    QString SatzNrBin(qint32 mdx) const;
    void setSatzNrBin(qint32 mdx, const QString& value);
    bool ImageExist(qint32 mdx) const;
    void setImageExist(qint32 mdx, bool value);
    // The setter stores the value without leading and trailing blanks.
    QString Id(qint32 mdx) const;
    void setId(qint32 mdx, const QString& value);
    // Reads "IR" for a stored "R", "2R" or "3R" (TitelBestand reads the stored value).
    QString Bestand(qint32 mdx) const;
    void setBestand(qint32 mdx, const QString& value);
    QString RegNr(qint32 mdx) const;
    void setRegNr(qint32 mdx, const QString& value);
    QString Marke(qint32 mdx) const;
    void setMarke(qint32 mdx, const QString& value);
    QString Markenart(qint32 mdx) const;
    void setMarkenart(qint32 mdx, const QString& value);
    QString Stand(qint32 mdx) const;
    void setStand(qint32 mdx, const QString& value);
    QString SelText(qint32 mdx) const;
    void setSelText(qint32 mdx, const QString& value);
    QString TextRTF(qint32 mdx) const;
    void setTextRTF(qint32 mdx, const QString& value);

    // The variable part of the full-text record as stored (normally "MQ"-compressed).
    QByteArray StringVar(qint32 mdx) const;
    void setStringVar(qint32 mdx, const QByteArray& value);
    // The variable part decompressed; data that is not compressed comes back unchanged,
    // and so does a damaged stream.
    QByteArray StringVar_Uncompressed(qint32 mdx) const;
    // The fixed part (100 bytes) as stored, and passed through the same decompression.
    QByteArray StringFix(qint32 mdx) const;
    void setStringFix(qint32 mdx, const QByteArray& value);
    QByteArray StringFix_Uncompressed(qint32 mdx) const;

    // The value of one field of the mark, or an empty text. Unknown identifiers give an
    // empty text; a bad mark number raises SubscriptOutOfRange.
    QString GetField(qint32 mdx, hvx_Format_Fields Field) const;
    // Replaces the goods and services text inside the mark's variable part.
    void SetVolltextWaren(qint32 mdx, const QString& Value);

    QString StringTemp(qint32 mdx) const;
    void setStringTemp(qint32 mdx, const QString& value);
    // The logo's bytes (empty: no logo).
    QByteArray ImageData(qint32 mdx) const;
    void setImageData(qint32 mdx, const QByteArray& value);
    // The logo as a picture; a null image when the mark has no logo. Raises
    // RuntimeError(481, "Invalid picture") for bytes no image reader accepts.
    QImage Picture(qint32 mdx) const;
    // The name of the first owner (delivery addresses of German records skipped), line
    // breaks as blanks. Computed once per mark and then served from a cache that only Init
    // and the owner sort change; a later StringVar does not refresh it (an empty name is
    // looked for again in a new variable part).
    QString InhaberName(qint32 mdx);
    // Hands InhaberName the name a reader already took from the mark's current variable
    // part with InhaberNameOf, so that it is not decompressed again.
    void keepInhaberName(qint32 mdx, const QString& name);
    // What InhaberName gives for a variable part, given decompressed as text (one
    // character per Windows-1252 byte).
    static QString InhaberNameOf(QString plainVar);
    // The same for the part given as its Windows-1252 bytes, mostly read without
    // converting the whole part.
    static QString InhaberNameOfAnsi(QByteArrayView plainVar);

    // Company, title and slogan registers reuse the mark arrays under their own names;
    // a value written under one name reads back under every name of the same array.
    QString FirmenId(qint32 mdx) const;                  // register array
    void setFirmenId(qint32 mdx, const QString& value);  // stored without outer blanks
    QString FirmenHrNr(qint32 mdx) const;                // number array
    void setFirmenHrNr(qint32 mdx, const QString& value);
    QString FirmenName(qint32 mdx) const;                // mark-text array
    void setFirmenName(qint32 mdx, const QString& value);
    QString FirmenPlz(qint32 mdx) const;                 // classes array
    void setFirmenPlz(qint32 mdx, const QString& value);
    QString FirmenOrt(qint32 mdx) const;                 // reference array, as stored
    void setFirmenOrt(qint32 mdx, const QString& value);
    QString FirmenStand(qint32 mdx) const;               // data-status array
    void setFirmenStand(qint32 mdx, const QString& value);
    QString TitelBestand(qint32 mdx) const;              // register array, as stored
    void setTitelBestand(qint32 mdx, const QString& value);
    QString TitelId(qint32 mdx) const;                   // number array
    void setTitelId(qint32 mdx, const QString& value);   // stored without outer blanks
    QString Titel(qint32 mdx) const;                     // mark-text array
    void setTitel(qint32 mdx, const QString& value);
    QString TitelISBN(qint32 mdx) const;                 // reference array
    void setTitelISBN(qint32 mdx, const QString& value);
    QString TitelISSN(qint32 mdx) const;                 // reference array
    void setTitelISSN(qint32 mdx, const QString& value);
    QString TitelStand(qint32 mdx) const;                // data-status array
    void setTitelStand(qint32 mdx, const QString& value);
    QString Slogan(qint32 mdx) const;                    // mark-text array
    void setSlogan(qint32 mdx, const QString& value);
    QString SloganFirma(qint32 mdx) const;               // classes array
    void setSloganFirma(qint32 mdx, const QString& value);
    QString SloganBranche(qint32 mdx) const;             // reference array
    void setSloganBranche(qint32 mdx, const QString& value);

    QString Klassen(qint32 mdx) const;
    void setKlassen(qint32 mdx, const QString& value);
    // The publication reference. A stored reference that is only slashes and zeros reads
    // empty; an empty one is decoded from the fixed part and stored (hence not const), and
    // reads empty by the same rule, so that the first read and every later one agree.
    QString Fundstelle(qint32 mdx);
    void setFundstelle(qint32 mdx, const QString& value);
    // The setter ignores an empty value (the mark is still created).
    QString Treffer(qint32 mdx) const;
    void setTreffer(qint32 mdx, const QString& value);
    QString WeitereTreffer(qint32 mdx) const;
    void setWeitereTreffer(qint32 mdx, const QString& value);
    qint16 AnzahlTreffer(qint32 mdx) const;
    void setAnzahlTreffer(qint32 mdx, qint16 value);
    qint16 Page(qint32 mdx) const;
    void setPage(qint32 mdx, qint16 value);
    bool OnlineUpdate(qint32 mdx) const;
    void setOnlineUpdate(qint32 mdx, bool value);
    bool OnlineLogo(qint32 mdx) const;
    void setOnlineLogo(qint32 mdx, bool value);
    // The hit code of the search engine.
    qint16 Filter(qint32 mdx) const;
    void setFilter(qint32 mdx, qint16 value);
    hvx_Search_Format Format(qint32 mdx) const;
    void setFormat(qint32 mdx, hvx_Search_Format value);
    hvx_Status Status(qint32 mdx) const;
    void setStatus(qint32 mdx, hvx_Status value);

    // A percentage (1 to 100) kept as text in the reference array; 0 when the reference
    // is no such number. The setter ignores values outside 0 to 100.
    qint16 AllOver(qint32 mdx) const;
    void setAllOver(qint32 mdx, qint16 value);

    // A new file in the per-user temp folder holding the logo; empty when the mark has no
    // logo or the file could not be written. Each call writes its own file, which stays
    // after the object is gone (the caller may still be showing it).
    QString ImageTempFile(qint32 mdx) const;

    // ---- Rendering (result/render/clsMarken_BuildRTF.cpp) ------------------------------

    // Mark `mdx` as a rich-text document: the sections named in `colFelder` (any case;
    // "*" every section but the logo, empty: every section and the logo) in their fixed
    // order, captions and language-dependent values in `Sprache` ("DE" or "EN"; a blank
    // value becomes "DE" and is written back), in `Fontname` at `FontSize` points (blank
    // and 0 give "Arial" and 8). `bTranslated`: the goods were translated by machine.
    // A mark with a stored TextRTF gets that text unchanged. A step that fails is reported
    // through the error prompt and skipped; a logo that is no picture is left out silently.
    // Record text always enters the document escaped. Nothing is cached or stored.
    QString BuildRTF(qint32 mdx, QString& Sprache, const QStringList& colFelder = QStringList(),
                     const QString& Fontname = QStringLiteral("Arial"), qint16 FontSize = 8,
                     bool bTranslated = false);

    // ---- Whole list ------------------------------------------------------------------

    // Empties the list: count, capacity and counters 0, every value dropped.
    void Init();

    // Puts the marks into the order of SortBy (see clsMarken_Sort.cpp). Each call starts
    // from the order of creation; hvx_sortierung_Default restores it.
    void SortListe(hvxSortierung SortBy);

    // Removes the delivery address that German records carry as an owner entry from a
    // decompressed variable part as text, one character per Windows-1252 byte (changed in
    // place; left as it was when malformed).
    static void SplitZustellanschrift(QString& text);

private:
    // All per-mark values of one slot.
    struct Slot {
        hvx_Antwort antwort = hvx_antwort_Unbeantwortet;
        QString id;
        QString satzNrBin;
        QString bestand;       // register
        QString regNr;         // number
        QString treffer;
        QString weitereTreffer;
        QString stand;
        qint16 anzahlTreffer = 0;
        QString marke;         // mark text
        QString markenart;
        QString klassen;
        QString selText;
        QString fundstelle;    // reference
        QString textRTF;
        qint16 page = 0;
        QByteArray stringVar;
        QByteArray stringFix;
        QString stringTemp;
        QByteArray imageData;
        bool imageExist = false;
        bool onlineUpdate = false;
        bool onlineLogo = false;
        qint16 filter = 0;
        hvx_Search_Format format = Search_Format_None;
        hvx_Status status = hvx_status_All;
        QString inhaberCache;
        bool inhaberKnown = false; // inhaberCache holds the name, also an empty one
    };

    // The slot of mark number mdx; raises SubscriptOutOfRange outside the order map.
    qint32 slotOf(qint32 mdx) const;
    const Slot& slot(qint32 mdx) const { return m_slots[size_t(slotOf(mdx))]; }
    Slot& slot(qint32 mdx) { return m_slots[size_t(slotOf(mdx))]; }
    // The new-mark rule: for mdx above the count, counts the new marks unanswered, raises
    // the count and grows. Raises before changing anything when mdx or a counter would
    // leave 16 bits.
    void newMark(qint32 mdx);
    // Grows the slots and the order map to the count (new map entries address their own slot).
    void grow();
    // The slot for a setter: new-mark rule, then the slot of mdx.
    Slot& slotForWrite(qint32 mdx);
    // The counter an answer belongs to, or nullptr.
    qint16* counterOf(hvx_Antwort answer);

    // A stored variable part decompressed, as text (one character per Windows-1252 byte),
    // with the delivery address of German records removed: what the owner readers take.
    static QString ownerText(const QByteArray& stringVar);
    // The reference a mark shows for its stored reference (blank: the one of the fixed part
    // `fix`): blank when it is only slashes and zeros. The getter and the field access both
    // answer with it, so a list reads the same before and after its file is written.
    static QString shownReference(const QString& stored, const QByteArray& fix);
    // The sort key of one slot for SortListe; may store a decoded reference or an owner
    // name in the slot, as the reference and owner sorts do.
    QString sortKey(Slot& s, hvxSortierung SortBy);

    // Fetches a mark's record from the in-house full-text store into its slot; false
    // when there is none. Only SetVolltextWaren calls it.
    bool ReadVolltext(qint32 mdx);

    qint32 m_anzMarken = 0;
    qint16 m_anzUnbeantwortet = 0;
    qint16 m_anzJa = 0;
    qint16 m_anzNein = 0;
    qint16 m_anzHinweise = 0;
    bool m_trefferVorhanden = false;
    QString m_lastTreffer;
    // Slots 0 to capacity; the capacity is the largest count since Init.
    std::vector<Slot> m_slots;
    // Mark number -> slot, entries 0 to capacity; always a permutation of the slots.
    std::vector<qint32> m_order;
};

} // namespace hvx
