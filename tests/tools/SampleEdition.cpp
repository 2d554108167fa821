#include "SampleEdition.h"

#include "platform/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sample {

const edition::SyntheticRegister& Edition::reg(int code) const {
    for (const auto& r : registers)
        if (r.info().code == code) return r;
    throw std::out_of_range("register");
}

const Edition& edition() {
    static QTemporaryDir dir;
    static Edition e;
    static bool written = false;
    if (!written) {
        written = true;
        edition::EditionOptions options;
        options.folder = dir.path();
        options.seed = kSeed;
        QString error;
        EXPECT_TRUE(edition::writeEdition(options, &error)) << error.toStdString();
        EXPECT_TRUE(e.words.load(edition::kDefaultWordFile, kSeed, &error)) << error.toStdString();
        e.folder = dir.path();
        e.registers = edition::editionRegisters(options, e.words);
    }
    return e;
}

QSet<QString> idsWhere(int code, const std::function<bool(const edition::SyntheticMark&)>& pred) {
    QSet<QString> out;
    const auto& reg = edition().reg(code);
    for (int i = 0; i < reg.count(); ++i) {
        const edition::SyntheticMark m = reg.mark(i);
        if (pred(m)) out.insert(m.id);
    }
    return out;
}

QSet<QString> runOnParts(int code, const QString& sql, QList<QStringList>* rows) {
    QSet<QString> out;
    for (qint16 k = 0; k <= 9; ++k) {
        hvx::db::Connection c;
        // Opened the way the search engine opens an index part.
        c.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + edition().folder + "/" +
               edition::indexPartFileName(code, k) + ";Persist Security Info=False;Jet OLEDB:Database Password=HVXD2007");
        QStringList partRows;
        for (hvx::db::Recordset rs = c.execute(sql); !rs.eof(); rs.moveNext()) {
            out.insert(rs.value(0).toString());
            partRows << rs.value(0).toString() + u'|' + (rs.fieldCount() > 1 ? rs.value(1).toString() : QString());
        }
        if (rows) rows->append(partRows);
    }
    return out;
}

} // namespace sample
