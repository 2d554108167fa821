#pragma once
// The data edition behind the local live update server: searches and marks by id through
// the search object, with each mark's record parts as the result model holds them.

#include "LiveServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace hvx {

class LiveServer::Edition {
public:
    struct Mark {
        QString id;
        qint16 code = 0;
        QByteArray fix;   // 100 bytes
        QByteArray var;   // "MQ" compressed
        QByteArray image; // blank without a logo in the edition
        QString treffer;
        qint16 filter = 0;
        QString regNr;
    };
    enum class Level { Full, Short, List };

    Edition(QString folder, std::shared_ptr<const clsBestaende> catalogue);

    // The marks of `expression` in the registers `codes` (all registers when empty), in
    // register order, leaving out the similar words `ignoredWords` as the client's presearch
    // did. False with `error` set when the search fails.
    bool search(const QString& expression, QList<qint16> codes, Level level, bool logos, QList<Mark>& marks,
                QString& error, const QStringList& ignoredWords = {});
    // The marks with these ids, in the order of their registers.
    bool byIds(const QStringList& ids, bool logos, QList<Mark>& marks, QString& error);

    QList<qint16> registers() const;
    qint16 codeOf(const QString& isoOrCode) const;
    QString isoOf(qint16 code) const;

private:
    bool run(const std::function<void(class clsSearch&)>& execute, QList<qint16> codes, Level level, bool logos,
             QList<Mark>& marks, QString& error);

    QString m_folder;
    std::shared_ptr<const clsBestaende> m_catalogue;
};

} // namespace hvx
