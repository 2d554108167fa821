// vtordernet: runs an order's search against the register catalogs on a database server
// and stores its hits as the next list of the order in the result tables, the way the
// vendor's order service drives the search library. Passwords come from the environment
// (VANTREL_INDEX_PASSWORD, VANTREL_SEARCH_PASSWORD, VANTREL_RESULT_PASSWORD), never from the
// command line, where every user of the machine could read them.

#include "platform/ProtocolLine.h"
#include "platform/RuntimeError.h"
#include "platform/ServerDatabase.h"
#include "result/db/ResultTables.h"
#include "search/clsSearch.h"
#include "tools/serverindex/ServerIndexLoader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <iterator>

namespace {

// The registers an order can store; any other code would be searched and then dropped.
constexpr int kOrderRegisters[] = {15, 35, 45, 55, 65};

// The register codes of --registers; an entry that is no such code sets `refusal`.
QList<int> codesOf(const QString& text, QString& refusal) {
    QList<int> codes;
    QString t = text;
    t.replace(u',', u' ');
    for (const QString& part : t.split(u' ', Qt::SkipEmptyParts)) {
        bool number = false;
        const int code = part.toInt(&number);
        if (!number || std::find(std::begin(kOrderRegisters), std::end(kOrderRegisters), code) == std::end(kOrderRegisters)) {
            refusal = QStringLiteral("--registers: \"%1\" is no register an order stores (15, 35, 45, 55, 65)").arg(part);
            return {};
        }
        if (!codes.contains(code)) codes << code;
    }
    if (codes.isEmpty()) refusal = QStringLiteral("--registers names no register (15, 35, 45, 55, 65)");
    return codes;
}

// Every order reads the marks' records from the edition (a count-only order too, though it
// stores only their counts): without its files the rows would be stored without goods,
// owners and representatives, and every record read would fail.
QString editionRefusal(const QString& folder, const QList<int>& codes) {
    if (folder.isEmpty())
        return QStringLiteral("an order reads the marks' full texts from the edition (a --count-only order too): "
                              "name its folder with --edition");
    const QDir dir(folder);
    if (!dir.exists()) return QStringLiteral("--edition: folder \"%1\" does not exist").arg(folder);
    for (int code : codes)
        if (dir.entryList({QStringLiteral("VTRD%1*.HVX").arg(code)}, QDir::Files).isEmpty())
            return QStringLiteral("--edition: folder \"%1\" holds no full-text file of register %2 (VTRD%2*.HVX)")
                .arg(folder)
                .arg(code);
    return {};
}

// An expression the search refuses: the parser's codes, or a statement written into the
// expression, which server mode never runs. Every run of it fails alike, so the order is
// refused rather than failed, and a scheduler does not try it again.
bool refusedExpression(qint32 code) {
    return hvx::clsSearch::isParseError(code) || code == hvx::clsSearch::ErrRawSqlRefused;
}

// A server's message as one line of the order's outcome: its first line, without the
// severity word (the driver's detail lines stay in the protocol).
QString reasonOf(const QString& text) {
    QString line = text.trimmed().section(u'\n', 0, 0).trimmed();
    for (const char* severity : {"ERROR:", "FATAL:"})
        if (line.startsWith(QLatin1String(severity))) line = line.mid(qstrlen(severity)).trimmed();
    return line;
}

// What cures a failure in a register: a right the search login lacks is given by
// rerunning its grant (a load replaces the schemas and with them their grants), or by the
// grants named after it — never the grant of a search login to the index login, which
// would make it read-only; a table the server says does not exist is missing from the
// register's schema (the login's right to use the schema is checked when it connects).
QString remedy(qint32 code, const QString& reason, const QString& login, bool searchLogin, const QString& schema,
               const QString& edition) {
    const QString folder = edition.isEmpty() ? QStringLiteral("<folder>") : edition;
    if (code == hvx::db::err::PermissionDenied && !searchLogin) return {};
    if (code == hvx::db::err::PermissionDenied)
        return QStringLiteral(" (the login '%1' lacks a right to read the register: rerun the grant with vtordernet "
                              "--load-edition --edition %2 --search-user %1, or run the grants below)")
            .arg(login, folder);
    if (!reason.contains(QLatin1String("relation \"")) || !reason.contains(QLatin1String("does not exist"))) return {};
    return QStringLiteral(" (the register's schema %1 lacks the table: load the register again with vtordernet "
                          "--load-edition --edition %2)")
        .arg(schema, folder);
}

// Writes a text to standard error as lines of this program, each with its name in front:
// a server's message may run over several lines (libpq's second line of a refused
// connection begins with a tab), and a scheduler reads every line on its own.
void say(const QString& text) {
    QTextStream err(stderr);
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        if (const QString l = hvx::protocolLine(line).trimmed(); !l.isEmpty()) err << "vtordernet: " << l << "\n";
}

// The database driver warns once per failing call, a lost server some thirty times over;
// the order's own lines name the cause. Whatever else is said goes out as lines of this
// program.
void quietSqlDriver(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && hvx::db::isDriverWarning(message)) return;
    say(qFormatLogMessage(type, context, message));
}

// The rights a login lacks, one line each, with the statement an administrator runs.
void sayRights(int code, const QList<hvx::clsSearch::NetMissingRight>& rights) {
    for (const auto& r : rights)
        say(QStringLiteral("register %1: the login '%2' lacks a right; an administrator's grant cures it: %3")
                .arg(code)
                .arg(r.login, r.grant));
}

hvx::db::ServerParameters parameters(const QString& server, const QString& catalog, const QString& user,
                                     const QString& password) {
    hvx::db::ServerParameters p = hvx::db::ServerParameters::fromServerText(server);
    p.catalog = catalog;
    p.user = user;
    p.password = password;
    return p;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vtordernet"));
    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral(
        "Runs an order's search on the database server and stores the hits as the order's next list.\n"
        "Passwords: environment variables VANTREL_INDEX_PASSWORD, VANTREL_SEARCH_PASSWORD and VANTREL_RESULT_PASSWORD.\n"
        "Exit status: 0 stored; 1 failed, nothing stored or only the registers named (see standard error), a retry may "
        "succeed (a login that lacks a right: after the GRANT named there); 2 refused, nothing stored, and running it again as it is changes nothing: options that cannot make "
        "the order, an expression without a search term, or one the search refuses (its error number and text, e.g. "
        "\"error 102: Invalid field\"); 3 stored, but the search of a register reached the cap of 5000 marks and its "
        "list may be incomplete."));
    cl.addHelpOption();
    const QCommandLineOption indexServer(QStringLiteral("index-server"), QStringLiteral("Index server: host:port/database."), QStringLiteral("server"));
    const QCommandLineOption indexDatabase(QStringLiteral("index-database"), QStringLiteral("Index catalog; {Bestand} becomes DE, IR, EU, CH, AT (default Index_{Bestand})."), QStringLiteral("catalog"), QStringLiteral("Index_{Bestand}"));
    const QCommandLineOption indexUser(QStringLiteral("index-user"), QStringLiteral("Login of the index server."), QStringLiteral("user"));
    const QCommandLineOption searchUser(QStringLiteral("search-user"), QStringLiteral("Read-only login the search uses on the index server (default, with a warning: the index login); --load-edition creates it."), QStringLiteral("user"));
    const QCommandLineOption resultServer(QStringLiteral("result-server"), QStringLiteral("Result server (default: the index server)."), QStringLiteral("server"));
    const QCommandLineOption resultDatabase(QStringLiteral("result-database"), QStringLiteral("Schema of the result tables in the result server's database."), QStringLiteral("schema"));
    const QCommandLineOption resultUser(QStringLiteral("result-user"), QStringLiteral("Login of the result server (default: the index login)."), QStringLiteral("user"));
    const QCommandLineOption order(QStringLiteral("order"), QStringLiteral("Order number."), QStringLiteral("number"));
    const QCommandLineOption expression(QStringLiteral("expression"), QStringLiteral("Search expression."), QStringLiteral("text"));
    const QCommandLineOption registers(QStringLiteral("registers"), QStringLiteral("Register codes, e.g. \"15,35\" (default 15)."), QStringLiteral("codes"), QStringLiteral("15"));
    const QCommandLineOption countOnly(QStringLiteral("count-only"), QStringLiteral("Store the summary rows only."));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("Store short rows instead of full data."));
    const QCommandLineOption edition(QStringLiteral("edition"), QStringLiteral("Data edition folder: full-text and logo files (needed for every order)."), QStringLiteral("folder"));
    const QCommandLineOption load(QStringLiteral("load-edition"), QStringLiteral("Copy the edition's registers into the index server first."));
    const QCommandLineOption create(QStringLiteral("create-result-tables"), QStringLiteral("Create the result tables in the result catalog first (when missing)."));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Folder of the search protocol."), QStringLiteral("folder"));
    cl.addOptions({indexServer, indexDatabase, indexUser, searchUser, resultServer, resultDatabase, resultUser, order, expression,
                   registers, countOnly, list, edition, load, create, log});
    cl.process(app);

    QTextStream out(stdout);
    if (!cl.isSet(indexServer) || !cl.isSet(resultDatabase) || !cl.isSet(order) || !cl.isSet(expression)) {
        say(QStringLiteral("--index-server, --result-database, --order and --expression are required (--help)"));
        return 2;
    }
    const QString iServer = cl.value(indexServer);
    const QString iUser = cl.value(indexUser);
    const QString iPassword = qEnvironmentVariable("VANTREL_INDEX_PASSWORD");
    const QString rServer = cl.isSet(resultServer) ? cl.value(resultServer) : iServer;
    const QString rUser = cl.isSet(resultUser) ? cl.value(resultUser) : iUser;
    const QString rPassword =
        qEnvironmentVariableIsSet("VANTREL_RESULT_PASSWORD") ? qEnvironmentVariable("VANTREL_RESULT_PASSWORD") : iPassword;
    QString refusal;
    const QList<int> codes = codesOf(cl.value(registers), refusal);
    // Worded in English like this program's own lines, as the search's are below. Only an
    // expression without any term would find every mark (its refusal is that of an empty
    // one); a term that restricts nothing is refused as the search refuses it, and says why
    // (a value that holds no word to search). The term is named as it was written, on one
    // line however it was pasted.
    if (const QString why = hvx::clsSearch::NetExpressionRefusal(cl.value(expression), codes, QStringLiteral("EN"));
        !why.isEmpty()) {
        const QString line = hvx::protocolLine(why);
        refusal = why == hvx::clsSearch::NetExpressionRefusal(QString(), {}, QStringLiteral("EN"))
                      ? QStringLiteral("--expression names no condition, it would find every mark (") + line + u')'
                      : QStringLiteral("--expression refused: error %1: ").arg(hvx::clsSearch::ErrNoCondition) + line;
    }
    if (refusal.isEmpty()) refusal = editionRefusal(cl.value(edition), codes);
    if (refusal.isEmpty() && cl.isSet(log) && !QDir(cl.value(log)).exists())
        refusal = QStringLiteral("--log: folder \"%1\" does not exist").arg(cl.value(log));
    if (!refusal.isEmpty()) {
        say(refusal + QStringLiteral("; nothing stored"));
        return 2;
    }
    // The search reads the registers with a login of its own when one is named.
    const QString sUser = cl.isSet(searchUser) ? cl.value(searchUser) : iUser;
    const QString sPassword = cl.isSet(searchUser) ? qEnvironmentVariable("VANTREL_SEARCH_PASSWORD") : iPassword;
    if (!cl.isSet(searchUser))
        say(QStringLiteral("warning: no --search-user: the search reads the registers with the index login, which "
                           "may change them; give it a login that can only read them"));
    qInstallMessageHandler(quietSqlDriver);

    try {
        if (cl.isSet(load)) {
            if (!cl.isSet(edition)) {
                say(QStringLiteral("--load-edition needs --edition"));
                return 2;
            }
            hvx::db::ServerConnection c;
            c.open(parameters(iServer, QString(), iUser, iPassword));
            serverindex::loadEdition(c, cl.value(edition), codes);
            if (cl.isSet(searchUser)) serverindex::grantSearchLogin(c, sUser, sPassword, codes);
        }
        if (cl.isSet(create)) {
            hvx::db::ServerConnection c;
            const QString schema = hvx::db::schemaOfCatalog(cl.value(resultDatabase));
            c.open(parameters(rServer, QString(), rUser, rPassword));
            c.execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + hvx::db::quoteServerIdentifier(schema));
            c.close();
            c.open(parameters(rServer, cl.value(resultDatabase), rUser, rPassword));
            if (c.queryValue(QStringLiteral("SELECT to_regclass('t_result') IS NOT NULL")).toBool() == false)
                hvx::ResultTables::create(c);
        }
    } catch (const hvx::RuntimeError& e) {
        say(e.description());
        return 1;
    }

    hvx::clsSearch search;
    // The search's refusals are printed among this program's own lines, which are English.
    search.setSprache(QStringLiteral("EN"));
    if (cl.isSet(log)) search.setLogPfad(cl.value(log));
    if (cl.isSet(edition)) {
        search.setIndexpath(cl.value(edition));
        search.setImagePath(cl.value(edition));
    }
    QString codeText;
    for (int c : codes) codeText += QString::number(c) + u' ';
    if (cl.isSet(list)) {
        for (int c : codes) {
            QString catalog = cl.value(indexDatabase);
            catalog.replace(QStringLiteral("{Bestand}"), serverindex::catalogOf(c).mid(6));
            search.ExecuteNet(cl.value(expression), qint16(c), iServer, catalog, sUser, sPassword);
        }
        search.SaveListNet(cl.value(order), rServer, cl.value(resultDatabase), rUser, rPassword);
    } else {
        try {
            search.ExecuteAndSaveNet2(cl.value(expression), codeText, iServer, cl.value(indexDatabase), sUser,
                                      sPassword, cl.value(order), rServer, cl.value(resultDatabase), rUser, rPassword,
                                      cl.isSet(countOnly));
        } catch (const hvx::RuntimeError& e) {
            say(e.description());
            return 1;
        }
    }
    const int ldx = search.LastNetLdx();
    const QString orderText = QStringLiteral("order ") + cl.value(order);
    const auto schemaOf = [&](int code) {
        QString catalog = cl.value(indexDatabase);
        catalog.replace(QStringLiteral("{Bestand}"), serverindex::catalogOf(code).mid(6));
        return hvx::db::schemaOfCatalog(catalog);
    };
    // An expression the search refused, by error: the registers that refused it. The
    // library stored nothing for the order (see FillResultNet).
    QMap<QString, QStringList> refusals;
    for (int c : codes) {
        const hvx::clsSearch::NetFailure f = search.NetSearchFailure(qint16(c));
        // The search's own text, on one line: it may name a term pasted with a line break.
        if (refusedExpression(f.code))
            refusals[QStringLiteral("error %1: %2").arg(f.code).arg(hvx::protocolLine(f.text).trimmed())]
                << QString::number(c);
    }
    for (auto r = refusals.cbegin(); r != refusals.cend(); ++r)
        say(QStringLiteral("--expression refused") +
            (r.value().size() < codes.size() ? QStringLiteral(" in register ") + r.value().join(QStringLiteral(", "))
                                             : QString()) +
            QStringLiteral(": ") + r.key() + QStringLiteral("; nothing stored"));
    // A register whose search failed: the order stored nothing (see FillResultNet).
    bool searchFailed = !refusals.isEmpty();
    for (int c : codes) {
        const hvx::clsSearch::NetFailure f = search.NetSearchFailure(qint16(c));
        if (f.code == 0 || refusedExpression(f.code)) continue;
        searchFailed = true;
        say(QStringLiteral("register %1: the search with login '%2' failed: error %3: ")
                .arg(QString::number(c), f.login, QString::number(f.code)) +
            reasonOf(f.text) + remedy(f.code, f.text, f.login, cl.isSet(searchUser), schemaOf(c), cl.value(edition)));
        sayRights(c, f.rights);
    }
    // Registers the save took up but could not store, and the cause.
    QStringList stored, lost;
    bool explained = searchFailed;
    for (const auto& o : search.NetStoreOutcomes()) {
        (o.stored ? stored : lost) << QString::number(o.Bestand);
        if (!o.stored)
            say(QStringLiteral("register %1 not stored: ").arg(o.Bestand) + reasonOf(o.cause) +
                remedy(0, o.cause, sUser, cl.isSet(searchUser), schemaOf(o.Bestand), cl.value(edition)));
        else if (o.errors > 0)
            say(QStringLiteral("register %1 stored, but %2 of its rows or steps failed (see the protocol): ")
                    .arg(o.Bestand)
                    .arg(o.errors) +
                reasonOf(o.cause));
        sayRights(o.Bestand, o.rights);
        explained = explained || !o.stored || o.errors > 0;
    }
    if (!lost.isEmpty())
        say(orderText + QStringLiteral(": registers stored: ") +
            (stored.isEmpty() ? QStringLiteral("none") : stored.join(QStringLiteral(", "))) +
            QStringLiteral("; not stored: ") + lost.join(QStringLiteral(", ")));
    if (!explained && search.ErrorCode() != 0)
        say(QStringLiteral("error %1: ").arg(search.ErrorCode()) + search.ErrorDescription());
    if (!refusals.isEmpty()) return 2;
    if (ldx == 0) {
        say(QStringLiteral("nothing stored for ") + orderText);
        return 1;
    }
    // The summary: one line per register code of the stored list.
    bool capped = false;
    try {
        hvx::db::ServerConnection c;
        c.open(parameters(rServer, cl.value(resultDatabase), rUser, rPassword));
        QSqlQuery q = c.query(QStringLiteral("SELECT bdx, anzahl, anzahllogos FROM t_result WHERE auftragsnr = ? AND ldx = ? "
                                             "ORDER BY bdx"),
                              {cl.value(order), ldx});
        out << "Order " << cl.value(order) << ", list " << ldx << "\n";
        QHash<int, int> marks; // by register, its refused marks' code (16, 36, …) included
        while (q.next()) {
            const int bdx = q.value(0).toInt();
            out << "  register " << bdx << ": " << q.value(1).toInt() << " marks, " << q.value(2).toInt()
                << " with logo\n";
            marks[codes.contains(bdx) ? bdx : bdx - 1] += q.value(1).toInt();
        }
        // A register the cap cut: the list holds the marks with the lowest ids, and others
        // match as well.
        for (int c : codes)
            if (search.NetResultCapReached(qint16(c)) && stored.contains(QString::number(c))) {
                capped = true;
                say(QStringLiteral("register %1: the search reached the cap of %2 marks per statement: %3 marks stored, "
                                   "the list may be incomplete")
                        .arg(c)
                        .arg(hvx::clsSearch::kNetResultCap)
                        .arg(marks.value(c)));
            }
    } catch (const hvx::RuntimeError& e) {
        say(e.description());
        return 1;
    }
    if (search.ErrorCode() != 0 || !lost.isEmpty()) return 1;
    return capped ? 3 : 0;
}
