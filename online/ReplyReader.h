#pragma once
// Reads the trademark records of a server reply one at a time (ReadNext of the client).
//
// Two layouts; every length counts bytes of the reply:
//
//   length-prefixed   <n>|<record of n bytes>, records back to back. A record is
//                     <n>|<fixed part> <sep> <n>|<variable part, "MQ" compressed> <sep>
//                     <n>|<image> <sep> <tail>. The tail may open with a Unicode text
//                     (<n>|<text> <sep>, or "|UC|" and the text to the tail's end) and holds
//                     tagged fields joined by "|": TR hit words, WT further hit words,
//                     ID the mark's id, FT the hit code.
//   line records      100 bytes of fixed part, then the variable part up to CR LF:
//                     <id>|<text>, optionally "\xBA" "WT|..." and "\xBA" "TR|..." sections.
//
// A logo record "LOGO|<id>|<n>|<n bytes>" may stand alone or follow a mark record, which
// it then belongs to. Reading never fails: a malformed number reads as 0, a missing field
// as blank, and every call consumes at least one byte, so a caller looping until EOF ends.

#include <QByteArray>
#include <QString>

#include <functional>

namespace hvx {

class Progress;
class EventPump;

class ReplyReader {
public:
    // Inflated variable parts above this are dropped (read as blank).
    static constexpr qsizetype kMaxInflated = qsizetype(64) * 1024 * 1024;

    // Starts reading `payload` from its first byte.
    void setReply(const QByteArray& payload, bool zeilensaetze);
    // Forgets the reply; the next ReadNext finds the end.
    void clear();

    // Loads the next record into the properties. False at the end or on an error page
    // ("<H1>" in capitals at the front), with EOF set.
    bool ReadNext();

    bool Eof() const { return m_eof; }
    void setEof(bool value) { m_eof = value; }
    bool Zeilensaetze() const { return m_zeilensaetze; }

    // The current record. ImageData is blanked by each ReadNext; the others keep their
    // value until a record sets them.
    QString Id;
    QString Treffer;
    QString WeitereTreffer;
    QByteArray StringFix;
    QByteArray StringVar;
    QByteArray ImageData;
    qint16 Filter = 0;

    // Progress display (may be null), the pump run once per record (may be null), and
    // who shows an error page (the page text, already made readable).
    Progress* progress = nullptr;
    EventPump* pump = nullptr;
    std::function<void(const QString&)> onErrorPage;
    // Status line of the reply, for the readable text of an error page.
    QString statusLine;

    qsizetype LesePos() const { return m_lesePos; }

private:
    void readLengthPrefixed();
    void readLineRecord();
    void readLogoRecord();
    void showProgress(bool withToolTip);

    QByteArray m_buf;
    qsizetype m_off = 0;         // front of the unread part
    qsizetype m_laenge = 0;      // size of the reply when reading began
    qsizetype m_lesePos = 0;     // bytes consumed, as the records count them
    bool m_zeilensaetze = true;
    bool m_eof = false;
};

} // namespace hvx
