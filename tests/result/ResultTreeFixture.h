/*
 * Lets a test describe marks in short form, store them in a result and build that result into an
 * in-memory tree. A test first sets up a list, then adds marks, then builds and reads the nodes
 * back by key. Lists, register slots and marks are addressed by number, and those numbers make up
 * the node keys, such as L1B15M2 for the second mark in slot 15 of list 1.
 */
#pragma once
// A result put together mark by mark, and a tree to build it into.

#include "platform/ErrorPrompt.h"
#include "platform/TreeSink.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <gtest/gtest.h>
#include <utility>

namespace resulttree {

// The defaults describe an unanswered offline mark without hit words, so a test names just the
// fields it is about.
struct MarkSpec {
    MarkSpec(QString marke_, hvx::hvx_Antwort antwort_ = hvx::hvx_antwort_Unbeantwortet, QString id_ = {},
             QString treffer_ = {}, QString weitere_ = {}, qint16 filter_ = 0, bool online_ = false,
             hvx::hvx_Status status_ = hvx::hvx_status_All)
        : marke(std::move(marke_)), antwort(antwort_), id(std::move(id_)), treffer(std::move(treffer_)),
          weitere(std::move(weitere_)), filter(filter_), online(online_), status(status_) {}
    QString marke;
    hvx::hvx_Antwort antwort;
    QString id;
    QString treffer;
    QString weitere;
    qint16 filter;
    bool online;
    hvx::hvx_Status status;
};

class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Each line holds register number, short code, German name and English name. The call is
        // made on the class, not on the result below, so the names are not part of that one
        // object.
        hvx::clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n"
                                                     "45|EM|EU-Marken|EU marks\r\n"));
    }

    void list(qint16 ldx, hvx::hvxRecherchetyp typ, const QString& name) {
        result.setRecherchetyp(ldx, typ);
        result.setName(ldx, name);
    }
    void activate(qint16 ldx, qint16 bdx) { result.Bestand(ldx)->setIsAktiv(bdx, true); }
    // Appends a mark to register slot bdx of list ldx (activating it); its number.
    qint32 mark(qint16 ldx, qint16 bdx, const MarkSpec& s) {
        activate(ldx, bdx);
        hvx::clsMarken& m = *result.Bestand(ldx)->Marken(bdx);
        // Numbers start at 1. The number is taken once, before the setters run, so that they all
        // write to the same mark.
        const qint32 mdx = m.AnzMarken() + 1;
        m.setMarke(mdx, s.marke);
        // An omitted Id becomes "ID" plus the number. A test of a truly empty Id therefore cannot
        // use this helper alone.
        m.setId(mdx, s.id.isEmpty() ? QStringLiteral("ID%1").arg(mdx) : s.id);
        m.setAntwort(mdx, s.antwort);
        m.setTreffer(mdx, s.treffer);
        m.setWeitereTreffer(mdx, s.weitere);
        m.setFilter(mdx, s.filter);
        m.setOnlineUpdate(mdx, s.online);
        m.setStatus(mdx, s.status);
        // The list keeps a total of its own beside the counts of its registers, and the list
        // caption shows that total.
        result.setAnzMarken(ldx, qint16(result.AnzMarken(ldx) + 1));
        return mdx;
    }
    void build(const QString& lang = QStringLiteral("DE"),
               hvx::hvx_Filterung f = hvx::hvx_Filterung_Ungefiltert, bool expand = false) {
        result.BuildTree(tree, lang, f, expand);
    }
    QString text(const QString& key) const {
        const auto* n = tree.node(key);
        // A missing node yields a readable text, so the comparison fails with the key in its
        // message instead of dereferencing null.
        return n ? n->text : QStringLiteral("<no node %1>").arg(key);
    }

    hvx::clsResult result;
    hvx::MemoryTreeSink tree;
};

} // namespace resulttree
