#include "main/core/StartupSequence.h"

#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/core/ModMain_Ordner.h"
#include "main/core/clsParam.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <exception>

namespace hvx {

namespace {

bool isSwitch(const QString& word, const char* name) {
    const QString n = QString::fromLatin1(name);
    return word == n || word == QLatin1Char('/') + n;
}

} // namespace

StartCommandLine StartCommandLine::parse(const QStringList& arguments) {
    StartCommandLine result;
    QStringList words;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            result.help = true;
        } else if (a == QLatin1String("--edition")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].trimmed().isEmpty()) {
                result.error = QStringLiteral("--edition needs a folder");
                return result;
            }
            result.editionFolder = arguments[++i];
        } else if (a.startsWith(QLatin1String("--edition="))) {
            result.editionFolder = a.mid(10);
        } else {
            words << a;
        }
    }
    if (words.isEmpty())
        return result;
    // The first word decides; words after a switch are ignored.
    const QString first = words.first();
    if (isSwitch(first, "HVX"))
        return result;
    if (isSwitch(first, "BATCH")) {
        result.mode = Mode::Batch;
        return result;
    }
    if (isSwitch(first, "QPF")) {
        result.mode = Mode::ReportViewer;
        return result;
    }
    const QString text = words.join(QLatin1Char(' ')).trimmed();
    if (text.toLower().contains(QLatin1String(".qpf")))
        result.mode = Mode::ReportViewer;
    result.file = text;
    return result;
}

QString StartCommandLine::helpText() {
    return QStringLiteral(
        "Usage: Vantrel [--edition FOLDER] [HVX | BATCH | QPF | FILE]\n"
        "\n"
        "  (nothing), HVX, /HVX   normal start\n"
        "  BATCH, /BATCH          start with the batch window\n"
        "  QPF, /QPF              start the report viewer\n"
        "  FILE                   open a result file (a report file when it holds .qpf)\n"
        "  --edition FOLDER       use the local data edition in FOLDER as the data source\n"
        "  --help                 show this text\n");
}

StartupSequence::StartupSequence(clsParam& param, ErrorPrompt& prompt, StartupPorts ports)
    : m_param(param), m_prompt(prompt), m_ports(std::move(ports)) {}

void StartupSequence::pump() {
    if (m_ports.pump)
        m_ports.pump();
}

bool StartupSequence::runStep(int step, const std::function<void()>& action) {
    m_step = step;
    for (;;) {
        int number = 0;
        QString description;
        try {
            action();
            return true;
        } catch (const RuntimeError& e) {
            number = e.number();
            description = QString::fromUtf8(e.what());
        } catch (const std::exception& e) {
            description = QString::fromUtf8(e.what());
        }
        const QString text = QStringLiteral("Ein Fehler ist aufgetreten!\r\n\r\n"
                                            "Modul:         modMain.Main\r\n"
                                            "Zeile:         %1\r\n"
                                            "Fehler:        %2\r\n"
                                            "Beschreibung:  %3")
                                 .arg(step)
                                 .arg(number)
                                 .arg(description);
        switch (m_prompt.ask(ProgrammName(), text, PromptButtons::AbortRetryIgnore, PromptIcon::Critical)) {
        case PromptAnswer::Retry:
            continue;
        case PromptAnswer::Ignore:
            return true;
        default:
            return false;
        }
    }
}

bool StartupSequence::isDataFolder(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    bool edition = false;
    bool index = false;
    static const QRegularExpression idx(QStringLiteral("^IDX\\d\\dI0\\.HVX$"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (name.compare(QLatin1String("VTR16.HVX"), Qt::CaseInsensitive) == 0)
            edition = true;
        else if (idx.match(name).hasMatch())
            index = true;
    }
    return edition && index;
}

StartupSequence::Outcome StartupSequence::run(const StartCommandLine& commandLine) {
    const bool viewer = commandLine.mode == StartCommandLine::Mode::ReportViewer;
    bool ended = false;
    auto step = [&](int n, const std::function<void()>& action) { return !ended && runStep(n, action); };

    // 2: the product name names the settings file, so it comes before the settings.
    m_step = 2;
    setProgrammName(viewer ? QStringLiteral("Tallvue") : QStringLiteral("Vantrel"));

    if (!step(5, [&] {
            m_param.Load();
            if (!commandLine.editionFolder.isEmpty()) {
                m_param.setIndexQuelle(QStringLiteral("2"));
                m_param.setPfadIndex(QDir(commandLine.editionFolder).absolutePath());
            }
        }))
        return Outcome::Aborted;

    if (!step(10, [&] {
            if (m_ports.showSplash)
                m_ports.showSplash();
            if (m_ports.splashText)
                m_ports.splashText(modSprache::GetText(2, 7));
            pump();
        }))
        return Outcome::Aborted;

    const bool ersterStart = m_param.FirstTime();
    if (!step(40, [&] {
            if (m_param.PgmSprache().isEmpty() && m_ports.chooseLanguage)
                m_ports.chooseLanguage();
            if (m_param.PgmSprache().isEmpty())
                ended = true;
        }))
        return Outcome::Aborted;
    if (ended)
        return Outcome::Ended;

    if (!viewer) {
        if (!step(50, [&] { ModMain::SetupFolders(m_param); }))
            return Outcome::Aborted;

        if (!step(60, [&] {
                // A fresh store reads the online source, which needs an account; without
                // one the user is offered a local data folder instead.
                if (m_param.IndexQuelle() == QLatin1String("3") && ersterStart && m_ports.askDataFolder) {
                    const QString folder = m_ports.askDataFolder();
                    if (!folder.isEmpty() && isDataFolder(folder)) {
                        m_param.setIndexQuelle(QStringLiteral("2"));
                        m_param.setPfadIndex(folder);
                    }
                }
                if (m_param.IndexQuelle() == QLatin1String("3")) {
                    m_indexPfad = m_param.PfadIndex();
                    m_jahr = QDate::currentDate().year();
                    m_monat = 13;
                } else {
                    m_indexPfad = m_param.PfadIndex();
                    if (!m_indexPfad.endsWith(QLatin1Char('/')))
                        m_indexPfad += QLatin1Char('/');
                    if (!m_ports.checkEdition || !m_ports.checkEdition(m_indexPfad, true, m_monat, m_jahr)) {
                        m_monat = 0;
                        m_jahr = 0;
                    }
                }
                if (m_ports.splashText)
                    m_ports.splashText(modSprache::GetText(2, 8));
            }))
            return Outcome::Aborted;

        if (!step(70, [&] {
                pump();
                ModMain::CheckWriteAccess();
            }))
            return Outcome::Aborted;

        if (!step(90, [&] {
                if (m_jahr == 0 || m_monat == 0) {
                    ended = true;
                    return;
                }
                if (m_param.IndexQuelle() == QLatin1String("3"))
                    m_caption = ProgrammName();
                else
                    m_caption = QStringLiteral("%1 - %2 / %3")
                                    .arg(ProgrammName())
                                    .arg(m_monat, 2, 10, QLatin1Char('0'))
                                    .arg(m_jahr, 4, 10, QLatin1Char('0'));
            }))
            return Outcome::Aborted;
        if (ended)
            return Outcome::Ended;
    } else {
        m_caption = QStringLiteral("h.v.x. - Tallvue");
    }

    if (!step(310, [&] {
            if (m_ports.showMainWindow)
                m_ports.showMainWindow(m_caption);
            if (m_ports.closeSplash)
                m_ports.closeSplash();
        }))
        return Outcome::Aborted;
    return Outcome::Started;
}

} // namespace hvx
