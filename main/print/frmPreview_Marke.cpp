// Cover sheet and full records: rich text of the result library's renderers.
#include "main/print/frmPreviewPresenter.h"

#include "common/modImage.h"
#include "main/core/clsParam.h"
#include "platform/RuntimeError.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/render/RtfReader.h"

#include <QRegularExpression>
#include <QTextDocument>

namespace hvx::print {

namespace {

// Paragraph ends ("\par" as a control word, not "\pard") before `end` in rich text.
int paragraphsBefore(const QString& rtf, qsizetype end) {
    static const QRegularExpression par(QStringLiteral(R"((?<!\\)\\par(?![a-zA-Z]))"));
    int n = 0;
    auto it = par.globalMatch(QStringView(rtf).left(end));
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// How many paragraphs the head of a record has: up to the start of its second block,
// else up to the end of its first paragraph; -1 for the whole record.
int recordHeadBlocks(const QString& rtf) {
    qsizetype at = rtf.indexOf(QStringLiteral("\\par \\par \\ql\\b "));
    if (at >= 0) return paragraphsBefore(rtf, at) + 1;
    at = rtf.indexOf(QStringLiteral("\\par \r\n"));
    if (at >= 0) return paragraphsBefore(rtf, at) + 1;
    return -1;
}

} // namespace

void frmPreviewPresenter::HeaderDrucken(qint16 ldx) {
    if (!m_doc) return;
    try {
        const QString rtf = rendering().coverSheet(m_ctx.result, ldx, m_sprache, m_fontName, m_fontSize, 0,
                                                   m_ctx.param.DeckblattKosten());
        if (!rtf.isEmpty()) m_doc->writeRichText(rtf);
    } catch (const RuntimeError& e) {
        reportError(QStringLiteral("frmPreview.HeaderDrucken"), e.number(), e.description());
    }
    if (m_answerSelection) m_doc->newPage();
}

void frmPreviewPresenter::MarkeDrucken(qint16 ldx, qint16 bdx, qint32 mdx) {
    if (!m_doc) return;
    auto marken = m_ctx.result.Bestand(ldx)->Marken(bdx);
    clsMarken& m = *marken;
    auto step = [&](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const RuntimeError& e) {
            reportError(QStringLiteral("frmPreview.MarkeDrucken"), e.number(), e.description());
        }
    };
    // The flag is tested before each download: a cancelled run fetches nothing more.
    step([&] {
        if (m.Format(mdx) < 0 && bdx < 100 && !cancelled() && m_ctx.vendor) {
            QString error;
            m_ctx.vendor->DownloadVollformat(ldx, bdx, mdx, &error);
        }
    });
    step([&] {
        if (m.ImageExist(mdx) && m.ImageData(mdx).isEmpty()) {
            m.setImageData(mdx, modImage::GetImage(m.SatzNrBin(mdx), m_ctx.param.PfadLogo()));
            if (m.ImageData(mdx).isEmpty()) m.setImageExist(mdx, false);
        }
    });
    step([&] {
        if (m.ImageData(mdx) == "#") {
            QByteArray logo;
            if (!cancelled() && m_ctx.vendor) {
                QString error;
                logo = m_ctx.vendor->GetLogo4Free(m.Id(mdx), &error);
            }
            m.setImageData(mdx, logo);
        }
    });
    QString record;
    step([&] {
        record = rendering().fullRecord(m, mdx, m_sprache, m_job.colFelder, m_fontName, m_fontSize, false);
    });
    // Read once: the head is measured and the record placed from the same document.
    QTextDocument read;
    RtfReader::read(record, read);
    PrintDocument& doc = *m_doc;
    if (!m_topOfPage && !m_fortlaufend) {
        doc.newPage();
    } else if (!m_topOfPage && m_fortlaufend) {
        // The head is measured on the laid-out record, never on rich text cut apart.
        const qreal h = doc.measureRichTextHead(read, recordHeadBlocks(record));
        const qreal free = m_bottomLimit - doc.currentY() - h;
        if (h > 0 && free > 0) {
            doc.writeParagraph(QString());
            doc.drawRule(doc.currentX() + 500, m_setup.pageWidth() - m_setup.marginRight - 500);
            doc.writeParagraph(QString());
        } else {
            doc.newPage();
        }
    }
    if (!record.isEmpty()) doc.writeRichText(record, read);
    m_topOfPage = false;
}

} // namespace hvx::print
