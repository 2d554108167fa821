#pragma once
// A result of the sample edition made as a batch job makes one: the search dialog without
// its window runs the rows over the registers, and the hits become a list of the result.
// Print runs and exports of that list take ctx() and the tree built into `tree`.

#include "SearchFixture.h"

#include "common/clsBestaende.h"
#include "main/formats/clsFormate.h"
#include "main/print/PrintPorts.h"
#include "main/print/frmPreviewPresenter.h"
#include "platform/Progress.h"
#include "platform/TreeSink.h"

namespace searchtest {

struct SampleResult : SearchFixture {
    hvx::HeadlessSearchView port;
    std::unique_ptr<hvx::frmSearch> s;
    hvx::clsFormate formate;
    hvx::clsBestaende catalogue;
    hvx::MemoryTreeSink sink;
    hvx::print::MemoryPrintTree tree{sink};
    hvx::CancelToken cancel;

    // Runs the search of the type letter and rows `savestring` ("I", Chr(250), "|MAR|=|ROT*")
    // over the registers `bestand` ("DE,EU"); the new list is s->iListe. Build the tree
    // (context->result.BuildTree(sink)) once the list is as the test wants it.
    void searchSample(const QString& savestring, const QString& bestand) {
        catalogue.LoadFile(sample() + "VTR00.HVX");
        s = std::make_unique<hvx::frmSearch>(*context, port);
        s->Form_Load();
        s->bBatch = true;
        s->SetFields(savestring, bestand, false);
        for (qint16 step : {3, 4}) {
            s->Step = step;
            hvx::RecordingProgress bar;
            s->NextStep(s->view().tab, &bar);
            ASSERT_EQ(s->lError, 0) << s->sError.toStdString();
        }
    }

    // A preview of the new list in `format` ("Liste2.0", "Volltext"), every answer, German,
    // with cover sheet and page numbers.
    hvx::print::PrintJob job(const QString& format) const {
        hvx::print::PrintJob j;
        j.sFormat = format;
        j.Vorschau = true;
        j.FirstNode = QStringLiteral("L%1").arg(s->iListe);
        j.Ja = j.Nein = j.Unsicher = j.Unbeantwortete = true;
        j.DruckSprache = QStringLiteral("Deutsch");
        j.Schriftart = QStringLiteral("Arial");
        j.DruckGroesse = QStringLiteral("9");
        j.Deckblatt = true;
        j.Seitenzahl = true;
        j.AnzPrint = context->result.AnzMarken(s->iListe);
        return j;
    }

    hvx::print::PrintContext ctx() {
        hvx::print::PrintContext c(context->result, formate, *param, tree, cancel);
        c.bestaende = &catalogue;
        return c;
    }
};

} // namespace searchtest
