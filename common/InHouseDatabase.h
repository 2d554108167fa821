#pragma once
// The maker's own database server, which a few in-house features read (the register
// catalogue from its view, the first owner of a mark). Outside the maker's network there
// is no such server, so the feature is off unless the program installs a factory; every
// caller then behaves as if the server could not be reached.
//
// Statements are SQL Server text as the features wrote it; the backend that the program
// installs maps catalogs and syntax to its own server. Outside values never enter the
// statement text: they travel as bound parameters (positional "?" placeholders).

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace hvx {

class InHouseDatabase {
public:
    virtual ~InHouseDatabase() = default;

    // Connects to `catalog` ("Index_DE", "Search") with the current user's login.
    // False when the server cannot be reached; `error` then says why.
    virtual bool open(const QString& catalog, QString* error = nullptr) = 0;
    virtual bool isOpen() const = 0;

    // Runs a read-only query and returns all rows, each as column name → value (a Null
    // column is a null QVariant). `params` bind to the "?" placeholders in order.
    // nullopt on any failure, with `error` set.
    virtual std::optional<QList<QVariantMap>> select(const QString& sql, const QVariantList& params = {},
                                                     QString* error = nullptr) = 0;
};

using InHouseDatabaseFactory = std::function<std::unique_ptr<InHouseDatabase>()>;

// Installs the factory of in-house connections (an empty function switches the feature
// off again) and returns the previous one. Off by default.
InHouseDatabaseFactory setInHouseDatabaseFactory(InHouseDatabaseFactory factory);
// A new, unopened connection, or nullptr while the feature is off.
std::unique_ptr<InHouseDatabase> createInHouseDatabase();

// The value of column `name` of a row, the name matched without regard to case as the
// server does. False when the row has no such column.
bool inHouseColumn(const QVariantMap& row, const QString& name, QVariant* value);

} // namespace hvx
