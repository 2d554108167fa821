#pragma once
// The register lists of one list of a result: per register slot its code, active flag,
// data status, price, remark, pages, output format and hit list (clsMarken).
//
// By every caller's convention the slot number is the register code itself (15, 35, 45,
// 55, 65, the code + 1 for refused marks ...), so a list uses a few slots scattered
// between 13 and 97; consumers walk the slots 1 to AnzBestaende and take the active ones.
//
// Slot numbers 0 to 500 are accepted (slot 0 exists and is never used); any other raises
// RuntimeError(SubscriptOutOfRange) before anything changes. Writes raise AnzBestaende
// to the slot number; reads never do.

#include "platform/Currency.h"
#include "result/model/clsDefinitionen.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>

namespace hvx {

class clsMarken;

class clsBestand {
public:
    // The number of register slots in use (1 to 500).
    static constexpr qint16 kMaxBestaende = 500;

    clsBestand();
    ~clsBestand();
    clsBestand(const clsBestand&) = delete;
    clsBestand& operator=(const clsBestand&) = delete;

    // The stored register code, or the slot number itself while none is stored.
    qint16 BestandsIndex(qint16 bdx) const;
    // Also sets NewVersion when the code is 15, 35 or 45.
    void setBestandsIndex(qint16 bdx, qint16 value);
    // Some slot's BestandsIndex was written with 15, 35 or 45; false again only through Init.
    bool NewVersion() const { return m_newVersion; }

    qint16 Firstpage(qint16 bdx) const;
    void setFirstpage(qint16 bdx, qint16 value);
    qint16 LastPage(qint16 bdx) const;
    void setLastPage(qint16 bdx, qint16 value);
    // Both read false for a slot above AnzBestaende.
    bool IsAktiv(qint16 bdx) const;
    void setIsAktiv(qint16 bdx, bool value);
    bool Ignore(qint16 bdx) const;
    void setIgnore(qint16 bdx, bool value);

    // The AnzMarken of the slot's hit list, creating the hit list when the slot has none.
    qint16 AnzMarken(qint16 bdx);
    // The highest slot number any write has used; 0 for a new object and after Init.
    qint16 AnzBestaende() const { return m_anzBestaende; }
    qint16 MaxBestaende() const { return kMaxBestaende; }

    QString Stand(qint16 bdx) const;
    void setStand(qint16 bdx, const QString& value);
    Currency Preis(qint16 bdx) const;
    void setPreis(qint16 bdx, Currency value);
    QString Bemerkung(qint16 bdx) const;
    void setBemerkung(qint16 bdx, const QString& value);
    // Why the online part of the slot's register failed (a broken transfer, a server
    // error, a payment an unattended run could not give); blank when it did not fail or
    // was not asked. The slot's hits are then those of the local data alone, and the
    // cover sheet says so.
    QString OnlineFehler(qint16 bdx) const;
    void setOnlineFehler(qint16 bdx, const QString& value);

    // The slot's hit list, created empty on first read and the same object afterwards.
    // It stays valid for a holder that outlives this object.
    std::shared_ptr<clsMarken> Marken(qint16 bdx);

    QString rtfDeckblatt(qint16 bdx) const;
    void setrtfDeckblatt(qint16 bdx, const QString& value);
    hvx_Search_Format Format(qint16 bdx) const;
    void setFormat(qint16 bdx, hvx_Search_Format value);

    // Clears every active slot (inactive slots keep everything, their hit lists too) and
    // sets AnzBestaende to 0 and NewVersion false. Errors are shown through the error
    // prompt ("clsBestand.Init") and stop the clearing at the failing slot.
    void Init();

private:
    struct Slot {
        qint16 bestandsIndex = 0;
        qint16 firstpage = 0;
        qint16 lastPage = 0;
        bool isAktiv = false;
        bool ignore = false;
        QString stand;
        Currency preis;
        QString bemerkung;
        QString onlineFehler;
        std::shared_ptr<clsMarken> marken;
        QString rtfDeckblatt;
        hvx_Search_Format format = Search_Format_None;
    };

    // Raises SubscriptOutOfRange outside 0 to 500.
    static size_t checked(qint16 bdx);
    const Slot& at(qint16 bdx) const { return m_slots[checked(bdx)]; }
    // The slot for a write: checks the number, then raises AnzBestaende.
    Slot& forWrite(qint16 bdx);

    std::array<Slot, kMaxBestaende + 1> m_slots;
    qint16 m_anzBestaende = 0;
    bool m_newVersion = false;
};

} // namespace hvx
