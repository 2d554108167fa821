/*
 * Builds and runs the modal dialog in which the user picks the marks of a search result to print,
 * preview or export. The constructor creates the widgets, then fills them from the settings and
 * last puts back the choice of the previous opening, which done() had stored in a state that
 * outlives the dialog. A change of stock recounts the answers in the tree, writes the counts into
 * four labels and sets the ticks anew; the ticks and labels together decide which buttons are
 * enabled. While the dialog is being filled, signal blockers and m_loading hold back some
 * handlers.
 */
#include "main/print/frmPrint.h"

#include "common/modSprache.h"
#include "main/core/clsParam.h"
#include "common/FileErrorText.h"
#include "main/formats/clsFormate.h"
#include "main/print/Ausgabeformen.h"
#include "main/print/KeinDrucker.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"
#include "result/model/clsResult.h"
#include "result/tree/TreeBuild.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace hvx::print {

// Lets the print run drive the dialog's progress bar through the Progress interface. It holds the
// widget without owning it; Qt deletes the widget with the dialog.
class frmPrint::Bar : public Progress {
public:
    explicit Bar(QProgressBar* bar) : m_bar(bar) {}
    void setValue(int value) override {
        m_bar->setVisible(true);
        // Clamped because QProgressBar ignores a value outside its range: 130 shows as 100 instead
        // of leaving the bar where it was.
        m_bar->setValue(qBound(0, value, 100));
    }
    void setToolTip(const QString& text) override { m_bar->setToolTip(text); }
    void setVisible(bool visible) override { m_bar->setVisible(visible); }

private:
    QProgressBar* m_bar;
};

// Keeps the dialog answering (Cancel above all) between the marks of a run.
class frmPrint::Pump : public EventPump {
public:
    // Slots of the dialog can run inside this call, in the middle of a run. CheckChk therefore
    // keeps the start buttons off while m_laeuft is set.
    void pump() override { QCoreApplication::processEvents(); }
};

namespace {

// The stored export folder as the dialog proposes it, with its closing "/". No stored
// folder: the user's home, where a blank folder on the original's platform meant the root
// of the current drive.
QString exportOrdner(const clsParam& p) {
    // File names are appended directly, so the slash has to be there: "/data/out" becomes
    // "/data/out/". A folder of blanks counts as not set.
    QString folder = p.PfadExport();
    if (folder.trimmed().isEmpty()) folder = QDir::homePath();
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

} // namespace

// The settings passed in matter for the first call alone; later calls return the same object
// whatever p holds. OptionenUebernehmen is the way to bring changed settings in.
ExportZustand& exportZustand(const clsParam& p) {
    // Filled from the settings of the first opening, then kept for the program's run.
    static ExportZustand zustand = [&p] {
        ExportZustand z;
        z.ExportFolder = exportOrdner(p);
        z.ExportFormatCode = p.ExportFormat();
        return z;
    }();
    return zustand;
}

// Brings changed settings into the kept state. With "/old/list.pdf" kept and "/new/" set, the
// folder part "/old/" differs and the name is cleared; the rest of the last choice stays. A kept
// name without a slash has an empty folder part and is cleared too.
void OptionenUebernehmen(const clsParam& p) {
    ExportZustand& z = exportZustand(p);
    z.ExportFolder = exportOrdner(p);
    z.ExportFormatCode = p.ExportFormat();
    // A file name kept from the last opening in another folder would hide the new folder:
    // the next opening proposes the file in the folder just set.
    if (z.letzteAuswahl && !z.letzteAuswahl->datei.isEmpty() &&
        z.letzteAuswahl->datei.left(z.letzteAuswahl->datei.lastIndexOf(u'/') + 1) != z.ExportFolder)
        z.letzteAuswahl->datei.clear();
}

namespace {

QString ohneTabs(QString text) {
    return text.replace(u'\t', u' ');
}

} // namespace

QString frmPrint::tx(const char* de, const char* en) const {
    return QString::fromUtf8(m_sprache == u"DE" ? de : en);
}

// kontext has been moved into m_k by the time m_zustand is set, so that reads from m_k. A caller
// can pass its own state; otherwise the one shared by the program is used.
frmPrint::frmPrint(frmPrintKontext kontext, QWidget* parent)
    : QDialog(parent), m_k(std::move(kontext)), m_zustand(m_k.zustand ? *m_k.zustand : exportZustand(m_k.run.param)) {
    setObjectName(QStringLiteral("frmPrint"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_sprache = m_k.run.param.PgmSprache() == u"EN" ? QStringLiteral("EN") : QStringLiteral("DE");
    // bauen comes first because the bar wraps a widget it creates. The size is fixed at the end,
    // when the texts are in and the frame not needed is hidden.
    bauen();
    m_bar = std::make_unique<Bar>(pbFortschritt);
    m_pump = std::make_unique<Pump>();
    Form_Load();
    setFixedSize(sizeHint());
}

// Defined here, where Bar and Pump are complete types, as their unique_ptr members need that to
// delete them.
frmPrint::~frmPrint() = default;

int frmPrint::Show(frmPrintKontext kontext, QWidget* parent) {
    frmPrint dialog(std::move(kontext), parent);
    return dialog.exec();
}

void frmPrint::bauen() {
    const auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto combo = [&](const char* name) { return named(new QComboBox(this), name); };
    auto check = [&](const char* name) { return named(new QCheckBox(this), name); };
    auto label = [&](const char* name) { return named(new QLabel(this), name); };
    auto frame = [&](const char* name) { return named(new QGroupBox(this), name); };
    auto button = [&](const char* name, const QString& text) {
        auto* b = named(new QPushButton(text, this), name);
        // Qt makes buttons in a dialog auto-default, and Enter in the file name would then press
        // one of them.
        b->setAutoDefault(false);
        return b;
    };

    fraListe = frame("fraListe");
    cboListen = combo("cboListen");
    cboBestaende = combo("cboBestaende");
    chkDeckblatt = check("chkDeckblatt");
    auto* liste = new QVBoxLayout(fraListe);
    liste->addWidget(cboListen);
    liste->addWidget(cboBestaende);
    liste->addWidget(chkDeckblatt);

    fraFilter = frame("fraFilter");
    chkJa = check("chkJa");
    chkNein = check("chkNein");
    chkUnsicher = check("chkUnsicher");
    chkUnbeantwortete = check("chkUnbeantwortete");
    lblJ = label("lblJ");
    lblN = label("lblN");
    lblU = label("lblU");
    lbl0 = label("lbl0");
    auto* filter = new QGridLayout(fraFilter);
    // Colours, boxes and labels are parallel arrays, and their index is the grid row as well. The
    // invalid fourth colour leaves the box of the unanswered marks in the normal palette.
    const QColor farben[] = {QColor(0, 192, 0), QColor(255, 0, 0), QColor(255, 255, 0), QColor()};
    QCheckBox* boxen[] = {chkJa, chkNein, chkUnsicher, chkUnbeantwortete};
    QLabel* zahlen[] = {lblJ, lblN, lblU, lbl0};
    for (int i = 0; i < 4; ++i) {
        if (farben[i].isValid()) {
            QPalette pal = boxen[i]->palette();
            pal.setColor(QPalette::Base, farben[i]);
            boxen[i]->setPalette(pal);
        }
        zahlen[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The labels are data and not just display: CheckChk reads the counts back from them and
        // SetChk compares their text with "0". ChangeChk therefore fills them before it calls
        // either.
        zahlen[i]->setText(QStringLiteral("0"));
        filter->addWidget(boxen[i], i, 0);
        filter->addWidget(zahlen[i], i, 1);
    }
    filter->setColumnStretch(0, 1);

    fraDrucker = frame("fraDrucker");
    cboPrinter = combo("cboPrinter");
    lblAnzahl = label("lblAnzahl");
    cboAnzahl = combo("cboAnzahl");
    cmdSeiteEinrichten = button("cmdSeiteEinrichten", QString());
    cmdEigenschaften = button("cmdEigenschaften", QString());
    auto* drucker = new QGridLayout(fraDrucker);
    drucker->addWidget(cboPrinter, 0, 0, 1, 2);
    drucker->addWidget(lblAnzahl, 1, 0);
    drucker->addWidget(cboAnzahl, 1, 1);
    drucker->addWidget(cmdSeiteEinrichten, 2, 0);
    drucker->addWidget(cmdEigenschaften, 2, 1);

    fraAusgabe = frame("fraAusgabe");
    cboExportformat = combo("cboExportformat");
    lblAusgabedatei = label("lblAusgabedatei");
    txtFileName = new QLineEdit(this);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    cmdFileName = button("cmdFileName", QStringLiteral("..."));
    cmdFileName->setMaximumWidth(32);
    txtFileName->setMinimumWidth(260);
    auto* ausgabe = new QGridLayout(fraAusgabe);
    ausgabe->addWidget(cboExportformat, 0, 0, 1, 2);
    ausgabe->addWidget(lblAusgabedatei, 1, 0, 1, 2);
    ausgabe->addWidget(txtFileName, 2, 0);
    ausgabe->addWidget(cmdFileName, 2, 1);

    fraForm = frame("fraForm");
    cboAusgabeform = combo("cboAusgabeform");
    cmdBenutzerdefiniert = button("cmdBenutzerdefiniert", QStringLiteral("..."));
    cmdBenutzerdefiniert->setMaximumWidth(32);
    lblSize = label("lblSize");
    cboFontSize = combo("cboFontSize");
    cboFontName = combo("cboFontName");
    lblSprache = label("lblSprache");
    cboDruckSprache = combo("cboDruckSprache");
    chkFortlaufend = check("chkFortlaufend");
    chkDatum = check("chkDatum");
    chkSeitenzahl = check("chkSeitenzahl");
    auto* form = new QGridLayout(fraForm);
    form->addWidget(cboAusgabeform, 0, 0, 1, 2);
    form->addWidget(cmdBenutzerdefiniert, 0, 2);
    form->addWidget(lblSize, 1, 0);
    form->addWidget(cboFontSize, 1, 1);
    // Size and name of the font stand on the row of their caption.
    form->addWidget(cboFontName, 1, 2);
    form->addWidget(lblSprache, 3, 0);
    form->addWidget(cboDruckSprache, 3, 1, 1, 2);
    form->addWidget(chkFortlaufend, 4, 0, 1, 3);
    form->addWidget(chkDatum, 5, 0, 1, 3);
    form->addWidget(chkSeitenzahl, 6, 0, 1, 3);

    cmdVorschau = button("cmdVorschau", QString());
    cmdOK = button("cmdOK", QString());
    cmdCancel = button("cmdCancel", QString());
    pbFortschritt = new QProgressBar(this);
    pbFortschritt->setObjectName(QStringLiteral("pbFortschritt"));
    pbFortschritt->setRange(0, 100);
    pbFortschritt->setValue(0);

    auto* grid = new QGridLayout;
    grid->addWidget(fraListe, 0, 0);
    grid->addWidget(fraFilter, 1, 0);
    // Printer and export frames share one grid cell; Form_Load shows one and hides the other by
    // the mode of the dialog.
    grid->addWidget(fraDrucker, 0, 1);
    grid->addWidget(fraAusgabe, 0, 1);
    grid->addWidget(fraForm, 1, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(cmdVorschau);
    knoepfe->addWidget(cmdOK);
    knoepfe->addWidget(cmdCancel);
    auto* haupt = new QVBoxLayout(this);
    haupt->addLayout(grid);
    haupt->addLayout(knoepfe);
    haupt->addWidget(pbFortschritt);

    connect(cboListen, &QComboBox::currentIndexChanged, this, [this] { ListReaktion(); });
    connect(cboBestaende, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading) ChangeChk();
    });
    connect(chkDeckblatt, &QCheckBox::toggled, this, [this] { ChangeChk(); });
    // CheckChk and not ChangeChk: a recount ends in SetChk, which would overwrite the tick the
    // user has just set.
    for (QCheckBox* box : boxen) connect(box, &QCheckBox::toggled, this, [this] { CheckChk(); });
    connect(cboExportformat, &QComboBox::currentIndexChanged, this, [this] { ExportformatReaktion(); });
    // setText sends this signal as well, so code that fills in a chosen file must set m_fileChosen
    // after the text.
    connect(txtFileName, &QLineEdit::textChanged, this, [this] { m_fileChosen = false; });
    // activated reports choices by the user alone, not changes made by code, which is why
    // Form_Load calls PrinterValidate itself.
    connect(cboPrinter, &QComboBox::activated, this, [this] { PrinterValidate(); });
    connect(cmdEigenschaften, &QPushButton::clicked, this, [this] { PrinterSetup(0); });
    connect(cmdSeiteEinrichten, &QPushButton::clicked, this, [this] { PrinterSetup(1); });
    connect(cmdBenutzerdefiniert, &QPushButton::clicked, this, [this] { cmdBenutzerdefiniert_Click(); });
    connect(cmdFileName, &QPushButton::clicked, this, [this] { cmdFileName_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdVorschau, &QPushButton::clicked, this, [this] { Ausgabe(QStringLiteral("Vorschau")); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Most steps run under a guard of their own, so a failing one is reported and the rest of the
// dialog is still filled. Steps that use the filled boxes come at the end, and the restored choice
// last, so that nothing overwrites it.
void frmPrint::Form_Load() {
    clsParam& p = m_k.run.param;
    const bool export_ = m_k.bExportMode;
    auto schritt = [this](const std::function<void()>& f) {
        try {
            f();
        } catch (const RuntimeError& e) {
            fehler(QStringLiteral("frmPrint.Form_Load"), e.number(), e.description());
        }
    };

    pbFortschritt->setVisible(false);
    schritt([&] {
        lblAnzahl->setText(modSprache::GetText(9, 30, m_sprache));
        lblSprache->setText(modSprache::GetText(9, 31, m_sprache));
        lblSize->setText(modSprache::GetText(9, 32, m_sprache));
        lblSize->setBuddy(cboFontName);
        cboFontName->setToolTip(modSprache::GetText(9, 32, m_sprache));
        lblAusgabedatei->setText(modSprache::GetText(9, 33, m_sprache));
        cmdSeiteEinrichten->setText(tx("Seite einrichten", "Page setup"));
        cmdEigenschaften->setText(tx("Drucker einrichten", "Printer setup"));
    });
    schritt([&] {
        // Entries in these boxes start with a blank, and a search by text has to include it.
        for (int i = 1; i <= 9; ++i) cboAnzahl->addItem(QStringLiteral(" %1").arg(i));
        cboAnzahl->setCurrentIndex(0);
    });
    schritt([&] {
        for (const char* s : {" 6", " 7", " 8", " 9", " 10", " 12", " 14", " 16"}) cboFontSize->addItem(QLatin1String(s));
        // A stored size that is not in the list, 11 for instance, gives index -1 and leaves the
        // box empty.
        cboFontSize->setCurrentIndex(cboFontSize->findText(QStringLiteral(" %1").arg(p.PrinterFontGroesse())));
    });
    schritt([&] {
        // Without the block, choosing the format would run ExportformatReaktion before the lists
        // are loaded; export mode calls it near the end.
        QSignalBlocker block(cboExportformat);
        for (int i = 0; i < 4; ++i) cboExportformat->addItem(u' ' + exportformatText(i, m_sprache));
        const int index = exportformatIndex(m_zustand.ExportFormatCode);
        txtFileName->setText(m_zustand.ExportFolder + QLatin1String(exportformat(index).name));
        cboExportformat->setCurrentIndex(index);
    });
    schritt([&] {
        setWindowTitle(export_ ? modSprache::GetText(9, 1, m_sprache) : modSprache::GetText(9, 2, m_sprache));
        fraDrucker->setVisible(!export_);
        fraAusgabe->setVisible(export_);
        cmdOK->setText(export_ ? modSprache::GetText(9, 41, m_sprache) : tx("&Drucken", "&Print"));
        cmdVorschau->setVisible(!export_);
        chkDeckblatt->setText(modSprache::GetText(9, export_ ? 20 : 18, m_sprache));
        fraListe->setTitle(modSprache::GetText(9, 3, m_sprache));
        fraFilter->setTitle(modSprache::GetText(9, 6, m_sprache));
        fraDrucker->setTitle(modSprache::GetText(9, 5, m_sprache));
        fraAusgabe->setTitle(modSprache::GetText(9, 13, m_sprache));
        fraForm->setTitle(modSprache::GetText(9, 4, m_sprache));
        chkFortlaufend->setText(modSprache::GetText(9, 17, m_sprache));
        chkDatum->setText(modSprache::GetText(9, 25, m_sprache));
        chkSeitenzahl->setText(modSprache::GetText(9, 26, m_sprache));
        chkJa->setText(QStringLiteral("mit 'JA' beantwortete"));
        chkNein->setText(QStringLiteral("mit 'NEIN' beantwortete"));
        chkUnsicher->setText(QStringLiteral("mit 'UNSICHER' beantwortete"));
        chkUnbeantwortete->setText(QStringLiteral("nicht beantwortete"));
    });
    schritt([&] {
        QSignalBlocker block(chkDeckblatt);
        chkDeckblatt->setChecked(p.Deckblatt());
        chkFortlaufend->setChecked(p.PrtFortlaufend());
        chkDatum->setChecked(p.PrtDatum());
        chkSeitenzahl->setChecked(p.PrtSeitenzahl());
    });
    schritt([&] {
        cmdVorschau->setText(tx("&Vorschau", "Pre&view"));
        cmdCancel->setText(modSprache::GetText(9, 42, m_sprache));
    });
    m_loading = true;
    schritt([&] {
        QStringList printers;
        if (m_k.PrinterList) {
            printers = *m_k.PrinterList;
        } else {
            printers = QPrinterInfo::availablePrinterNames();
            std::sort(printers.begin(), printers.end(),
                      [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        }
        cboPrinter->addItems(printers);
        // indexOf gives -1 for a printer that is no longer installed, and then none is selected.
        cboPrinter->setCurrentIndex(int(printers.indexOf(p.AppPrinter())));
        // Without any printer the box says so, and only the print itself is off.
        m_keinDrucker = !export_ && printers.isEmpty();
        if (m_keinDrucker) {
            const QString text = keinDruckerKurztext(m_sprache);
            cboPrinter->setPlaceholderText(text);
            for (QWidget* w : std::initializer_list<QWidget*>{cboPrinter, lblAnzahl, cboAnzahl, cmdSeiteEinrichten,
                                                             cmdEigenschaften})
                w->setEnabled(false);
            // cmdOK is not switched off here, since CheckChk sets its state anew on each call and
            // takes m_keinDrucker into account.
            cmdOK->setToolTip(text);
        }
    });
    schritt([&] {
        const QStringList fonts = m_k.FontList ? *m_k.FontList : QFontDatabase::families();
        QStringList eintraege;
        for (const QString& f : fonts)
            if (!f.isEmpty() && !f.startsWith(u'@')) eintraege << u' ' + f;
        eintraege.sort(Qt::CaseInsensitive);
        cboFontName->addItems(eintraege);
        // addItems has selected the first entry; without this an unknown font would appear to be
        // that one.
        cboFontName->setCurrentIndex(-1);
        // A font this machine lacks shows as the font drawn in its place.
        for (const QString& name : {p.PrinterFont(), QFontInfo(QFont(p.PrinterFont())).family()}) {
            const int i = cboFontName->findText(u' ' + name, Qt::MatchFixedString);
            if (i < 0) continue;
            cboFontName->setCurrentIndex(i);
            break;
        }
    });
    PrinterValidate();
    try {
        clsResult& r = m_k.run.result;
        if (r.AnzListen() < 1) {
            cboListen->setEnabled(false);
            cmdOK->setEnabled(false);
            cmdVorschau->setEnabled(false);
        } else {
            // A list without a search type still gets an entry, an empty one, because the box
            // index plus 1 is used as the list number.
            for (qint16 l = 1; l <= r.AnzListen(); ++l)
                cboListen->addItem(r.Recherchetyp(l) == hvx_recherche_None
                                       ? QString()
                                       : u' ' + ohneTabs(m_k.run.tree.text(TreeBuild::listKey(l))));
            cboListen->setCurrentIndex(0);
            const QString key = m_k.selectedKey;
            if (key.startsWith(u'L') && m_k.run.tree.level(key) >= 1) {
                // The number follows the "L": "L3" gives 3 and selects index 2. A number outside
                // the list leaves the first entry selected.
                const qint32 liste = qint32(vb::Val(key.mid(1)));
                if (liste >= 1 && liste <= cboListen->count()) cboListen->setCurrentIndex(liste - 1);
            }
        }
    } catch (const RuntimeError&) {
        // Entries added so far stay.
    }
    schritt([&] {
        cboDruckSprache->addItem(u' ' + modSprache::GetText(9, 71, m_sprache));
        cboDruckSprache->addItem(u' ' + modSprache::GetText(9, 72, m_sprache));
        cboDruckSprache->setCurrentIndex(p.PrtSprache() == u"EN" ? 1 : 0);
    });
    CheckChk();
    // From here on a change of stock is counted again.
    m_loading = false;
    ListReaktion();
    if (export_) ExportformatReaktion();
    AuswahlWiederherstellen();
}

// The joined list captions serve as the mark by which a result is recognised at the next opening;
// the entries are in list order, one to a line.
QString frmPrint::ergebnisKennung() const {
    QStringList listen;
    for (int i = 0; i < cboListen->count(); ++i) listen << cboListen->itemText(i);
    return listen.join(u'\n');
}

// Restores nothing unless result and selected node are the same as last time. The order is list,
// stock, ticks: a change of stock goes through ChangeChk, whose SetChk sets the ticks anew and
// would undo ticks restored earlier.
void frmPrint::AuswahlWiederherstellen() {
    if (!m_zustand.letzteAuswahl) return;
    const ExportZustand::Auswahl a = *m_zustand.letzteAuswahl;
    if (a.ergebnis != ergebnisKennung() || a.selectedKey != m_k.selectedKey) return;
    if (a.liste >= 0 && a.liste < cboListen->count()) cboListen->setCurrentIndex(a.liste);
    if (a.bestand >= 0 && a.bestand < cboBestaende->count()) cboBestaende->setCurrentIndex(a.bestand);
    const std::pair<QCheckBox*, bool> ticks[] = {{chkJa, a.ja}, {chkNein, a.nein}, {chkUnsicher, a.unsicher},
                                                 {chkUnbeantwortete, a.ohne}};
    // A disabled box stands for a count of 0 and keeps its state, even if it was ticked last time.
    for (const auto& [box, an] : ticks)
        if (box->isEnabled()) box->setChecked(an);
    if (!a.datei.trimmed().isEmpty()) {
        const int format = cboExportformat->currentIndex();
        txtFileName->setText(format >= 0 ? print::SetExtension(a.datei, format) : a.datei);
    }
    // Cleared by hand, as setText sends no textChanged when the text is the same as before.
    m_fileChosen = false;
}

// QDialog comes through here on accept and on reject, so a rejected dialog keeps its choice as
// well. The file name is stored as typed, and AuswahlWiederherstellen adapts its extension to the
// format then selected.
void frmPrint::done(int result) {
    ExportZustand::Auswahl a;
    a.ergebnis = ergebnisKennung();
    a.selectedKey = m_k.selectedKey;
    a.liste = cboListen->currentIndex();
    a.bestand = cboBestaende->currentIndex();
    a.ja = chkJa->isChecked();
    a.nein = chkNein->isChecked();
    a.unsicher = chkUnsicher->isChecked();
    a.ohne = chkUnbeantwortete->isChecked();
    a.datei = txtFileName->text();
    m_zustand.letzteAuswahl = a;
    // The output form chosen here is the one the next opening offers first (and the
    // settings keep it for the next run).
    if (cboAusgabeform->currentIndex() >= 0 && !cboAusgabeform->currentText().isEmpty())
        m_k.run.param.setPrtAusgabeForm(cboAusgabeform->currentText());
    QDialog::done(result);
}

// Counts the answers of the selected list or stock anew and shows them. An unset list, or one
// without a search type, shows four zeros and leaves m_printNode as it was.
void frmPrint::ChangeChk() {
    Antwortzahlen n;
    const int liste = cboListen->currentIndex() + 1;
    if (liste >= 1 && m_k.run.result.Recherchetyp(qint16(liste)) != hvx_recherche_None) {
        // The first entry stands for the whole list; later entries carry the tree key of their
        // node in their data.
        const QString key = cboBestaende->currentIndex() >= 1 ? cboBestaende->currentData().toString()
                                                              : TreeBuild::listKey(liste);
        m_printNode = key;
        n = zaehleAntworten(m_k.run.tree, m_k.run.result, key);
    }
    const bool de = m_sprache == u"DE";
    chkJa->setText(QString::number(n.ja) + u' ' +
                   (de ? QStringLiteral("Marken mit \"Ja\" beantwortet") : QStringLiteral(" trademarks tagged with \"Yes\"")));
    chkNein->setText(QString::number(n.nein) + u' ' +
                     (de ? QStringLiteral("Marken mit \"Nein\" beantwortet") : QStringLiteral(" trademarks tagged with \"No\"")));
    chkUnsicher->setText(QString::number(n.unsicher) + u' ' +
                         (de ? QStringLiteral("Marken mit \"Unsicher\" beantwortet")
                             : QStringLiteral(" trademarks tagged with \"Unsure\"")));
    chkUnbeantwortete->setText(QString::number(n.ohne) + u' ' +
                               (de ? QStringLiteral("Marken nicht beantwortet") : QStringLiteral(" trademarks untagged")));
    lblJ->setText(QString::number(n.ja));
    lblN->setText(QString::number(n.nein));
    lblU->setText(QString::number(n.unsicher));
    lbl0->setText(QString::number(n.ohne));
    // SetChk sets off CheckChk again through the ticks it changes; this call covers the case in
    // which no tick changes.
    CheckChk();
    SetChk();
}

// Adds up the counts of the ticked boxes: with 12 for Ja and 3 for Unsicher ticked and 5 for Nein
// not, m_printCount is 15.
void frmPrint::CheckChk() {
    qint32 count = 0;
    const std::pair<QCheckBox*, QLabel*> paare[] = {{chkJa, lblJ}, {chkNein, lblN}, {chkUnsicher, lblU},
                                                    {chkUnbeantwortete, lbl0}};
    for (const auto& [box, zahl] : paare)
        if (box->isChecked()) count += qint32(vb::roundHalfEven(vb::Val(zahl->text())));
    m_printCount = count;
    // A cover sheet can be printed alone, so its tick enables the buttons with a count of 0 too.
    // During a run both stay off.
    const bool an = !m_laeuft && ((cboListen->count() > 0 && count != 0) || chkDeckblatt->isChecked());
    cmdOK->setEnabled(an && !m_keinDrucker);
    cmdVorschau->setEnabled(an);
}

// Boxes with a count of 0 are cleared and disabled. Of the others the first in the order Ja,
// Unsicher, unanswered is ticked: with 0, 4 and 9 marks that is Unsicher. Marks answered Nein are
// not preselected, even when there are no others.
void frmPrint::SetChk() {
    const std::pair<QCheckBox*, QLabel*> paare[] = {{chkJa, lblJ}, {chkNein, lblN}, {chkUnsicher, lblU},
                                                    {chkUnbeantwortete, lbl0}};
    for (const auto& [box, zahl] : paare) {
        box->setChecked(false);
        box->setEnabled(zahl->text() != u"0");
    }
    for (QCheckBox* box : {chkJa, chkUnsicher, chkUnbeantwortete})
        if (box->isEnabled()) {
            box->setChecked(true);
            break;
        }
}

// The queued call lets showEvent return before the hint opens, and with this as its context it is
// dropped if the dialog is destroyed first.
void frmPrint::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Told over the open dialog, once it is on the screen.
    if (m_keinDrucker)
        QMetaObject::invokeMethod(this, [this] { keinDruckerHinweis(m_sprache); }, Qt::QueuedConnection);
}

void frmPrint::schreibfehler(const QString& datei, const QString& systemText) {
    errorPrompt().ask(modSprache::GetText(9, 1, m_sprache), FileErrorText::OutputNotWritten(datei, systemText, m_sprache),
                      PromptButtons::OK, PromptIcon::Critical);
}

// The box for caught runtime errors, used by the guarded steps of Form_Load. Its text is German in
// both program languages.
void frmPrint::fehler(const QString& modul, int nummer, const QString& beschreibung) {
    errorPrompt().ask(QStringLiteral("VANTREL"),
                      QStringLiteral("Ein Fehler ist aufgetreten!\r\n\r\nModul:         %1\r\nFehler:        %2\r\n"
                                     "Beschreibung:  %3\r\n")
                          .arg(modul)
                          .arg(nummer)
                          .arg(beschreibung),
                      PromptButtons::OK, PromptIcon::Critical);
}

} // namespace hvx::print
