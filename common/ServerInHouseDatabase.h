#pragma once
// The in-house database port (common/InHouseDatabase.h) on our database server: each
// catalog a schema, the statements' SQL Server text through the server dialect
// (platform/ServerSql.h; "Index_DE.dbo.t_Inhaber" names the table of that schema), the
// values bound. The program installs it where an in-house server is configured.

#include "common/InHouseDatabase.h"
#include "platform/ServerDatabase.h"

namespace hvx {

class ServerInHouseDatabase final : public InHouseDatabase {
public:
    // `server` names the server and its login; its catalog is replaced at open().
    explicit ServerInHouseDatabase(db::ServerParameters server);

    bool open(const QString& catalog, QString* error = nullptr) override;
    bool isOpen() const override;
    std::optional<QList<QVariantMap>> select(const QString& sql, const QVariantList& params = {},
                                             QString* error = nullptr) override;

private:
    db::ServerParameters m_server;
    db::ServerConnection m_connection;
};

// Installs the factory of in-house connections to `server`; returns the previous one.
InHouseDatabaseFactory installServerInHouseDatabase(const db::ServerParameters& server);

} // namespace hvx
