#include "result/files/ResultFileParser.h"

#include "result/files/ResultFileFormat.h"

#include "platform/Vb.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace hvx::resultfile {

bool ParsedRecord::isBlank() const {
    for (char c : fieldPart)
        if (c != ' ') return false;
    return true;
}

namespace {

// Runs of consecutive frames, the unit a decoding thread takes: the first short, so that
// the caller has records to store at once, then long enough that taking one costs little
// beside its decoding, and short enough that the threads share the work evenly.
constexpr size_t kFirstRunRecords = 32;
constexpr size_t kRunRecords = 256;
constexpr qsizetype kRunBytes = qsizetype(256) << 10;
// Runs decoded ahead of the caller at most: memory stays small next to the file (about
// 12,000 records) while every core has work.
constexpr size_t kRunsAhead = 48;

} // namespace

// Decodes the frames from a start on, in runs taken by one thread fewer than the machine
// has cores (the caller takes one too when it would otherwise wait), and hands the runs out in
// their order. A run's records are freed by the thread that decoded them, once the caller
// is done with them: freeing them on another thread would contend for the decoding
// threads' heaps.
class ResultFileParser::Decoder {
public:
    Decoder(const QByteArray& data, qsizetype from, const RecordPreparation& prepare)
        : m_data(data), m_prepare(prepare), m_ring(kRunsAhead), m_scan(from), m_scanEnd(from >= data.size()) {
        // One thread fewer than the machine has cores (not only those the process may use):
        // the caller stores the records and decodes a run itself when none is ready.
        const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 9) - 1;
        m_done.resize(threads + 1); // the last for the caller
        m_threads.reserve(threads);
        for (size_t i = 0; i < threads; ++i) {
            try {
                m_threads.emplace_back([this, i] { work(i); });
            } catch (const std::system_error&) {
                break; // the caller decodes what no thread takes
            }
        }
    }

    ~Decoder() {
        {
            std::lock_guard lock(m_mutex);
            for (size_t n = m_released; n < m_claimed; ++n) giveBack(n);
            m_stop = true;
        }
        m_room.notify_all();
        for (std::thread& t : m_threads) t.join();
    }

    // Run `n` (from 0) decoded, waited for; the runs before it are given back. Null when
    // there is no run `n`.
    const std::vector<Ahead>* run(size_t n) {
        std::vector<std::unique_ptr<Run>> mine; // freed here, after the lock is let go
        std::unique_lock lock(m_mutex);
        if (n > m_released) {
            for (size_t k = m_released; k < n && k < m_claimed; ++k) giveBack(k);
            m_released = n;
            mine = std::exchange(m_done.back(), {});
            m_room.notify_one();
        }
        for (;;) {
            if (n < m_claimed) {
                const Run& r = *m_ring[n % kRunsAhead];
                if (r.ready) return &r.frames;
                m_ready.wait(lock);
                continue;
            }
            if (m_scanEnd) return nullptr;
            // No thread has taken it yet: decoded here rather than waited for.
            decodeNext(lock, m_decompressor, m_done.size() - 1);
        }
    }

private:
    struct Run {
        std::vector<Ahead> frames;
        qsizetype from = 0;
        size_t owner = 0; // the thread that decodes it
        bool ready = false;
    };

    // Run n leaves the ring for its owner to free.
    void giveBack(size_t n) {
        std::unique_ptr<Run>& r = m_ring[n % kRunsAhead];
        if (!r) return;
        const size_t owner = r->owner;
        m_done[owner].push_back(std::move(r));
    }

    void work(size_t self) {
        mq::Decompressor decompressor;
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_done[self].empty()) {
                std::vector<std::unique_ptr<Run>> done = std::exchange(m_done[self], {});
                lock.unlock();
                done.clear();
                lock.lock();
                continue;
            }
            if (m_stop) return;
            if (!m_scanEnd && m_claimed < m_released + kRunsAhead) {
                decodeNext(lock, decompressor, self);
                continue;
            }
            m_room.wait(lock);
        }
    }

    // Takes the next run (finding its frames, which chain by their lengths), decodes it
    // with the lock released and marks it ready.
    void decodeNext(std::unique_lock<std::mutex>& lock, mq::Decompressor& decompressor, size_t self) {
        const size_t n = m_claimed++;
        std::unique_ptr<Run>& slot = m_ring[n % kRunsAhead]; // run n - kRunsAhead left it
        slot = std::make_unique<Run>();
        Run& r = *slot;
        r.owner = self;
        r.from = m_scan;
        findFrames(r.frames, n == 0 ? kFirstRunRecords : kRunRecords);
        lock.unlock();
        decode(r, decompressor);
        lock.lock();
        r.ready = true;
        m_ready.notify_all();
    }

    // The frames of a run from m_scan on; a frame that runs past the end ends the data as
    // its failure.
    void findFrames(std::vector<Ahead>& frames, size_t most) {
        frames.reserve(most);
        qsizetype pos = m_scan, bytes = 0;
        do {
            Ahead a;
            const qsizetype left = m_data.size() - pos;
            if (left < kFrameLengthSize) {
                a.error = RuntimeError(err::InputPastEndOfFile, QStringLiteral("Unvollständiger Datensatz am Dateiende"));
                frames.push_back(std::move(a));
                m_scanEnd = true;
                break;
            }
            const qsizetype n = qsizetype(bytesToLong(m_data.constData() + pos));
            if (n > left - kFrameLengthSize) {
                a.error = RuntimeError(err::InputPastEndOfFile,
                                       QStringLiteral("Datensatzlänge %1 über das Dateiende hinaus").arg(n));
                frames.push_back(std::move(a));
                m_scanEnd = true;
                break;
            }
            pos += kFrameLengthSize + n;
            bytes += n;
            a.end = pos;
            frames.push_back(std::move(a));
        } while (pos < m_data.size() && frames.size() < most && bytes < kRunBytes);
        if (pos >= m_data.size()) m_scanEnd = true;
        m_scan = pos;
    }

    void decode(Run& r, mq::Decompressor& decompressor) const {
        for (size_t i = 0; i < r.frames.size(); ++i) {
            Ahead& a = r.frames[i];
            if (a.error) continue;
            const qsizetype start = (i == 0 ? r.from : r.frames[i - 1].end) + kFrameLengthSize;
            try {
                const QByteArrayView block = QByteArrayView(m_data).sliced(start, a.end - start);
                QByteArrayView text;
                const int rc = decompressor.uncompressView(block, text, maxPlainLength(block.size()));
                if (rc != mq::Ok) throw RuntimeError(rc, blockErrorDescription(rc));
                a.record = recordOfFrameText(text);
            } catch (const RuntimeError& e) {
                a.error = e;
                a.resume = a.end; // a damaged block still has a sound frame
                continue;
            } catch (const std::bad_alloc&) {
                a.error = RuntimeError(err::OutOfMemory);
                a.resume = a.end;
                continue;
            }
            if (!m_prepare || a.record.var.isEmpty()) continue;
            try {
                m_prepare(a.record, decompressor);
            } catch (...) {
                // A preparation is a saving only: the loader does the work itself then.
                a.record.prepared = false;
            }
        }
    }

    const QByteArray& m_data;
    const RecordPreparation& m_prepare;
    mq::Decompressor m_decompressor; // the caller's, for a run it decodes itself
    std::mutex m_mutex;
    std::condition_variable m_ready; // a run is decoded
    std::condition_variable m_room;  // the caller gave a run back, or the end
    std::vector<std::unique_ptr<Run>> m_ring; // run n at n % kRunsAhead until given back
    // Per thread (the caller last), the runs given back that it decoded, to be freed.
    std::vector<std::vector<std::unique_ptr<Run>>> m_done;
    size_t m_claimed = 0;  // runs taken (decoding or decoded)
    size_t m_released = 0; // runs the caller is done with
    qsizetype m_scan;                // where the frames of the next run start
    bool m_scanEnd;                  // no frame behind m_scan
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

bool isMarkRecord(const QStringList& fields) {
    const double k = vb::Val(field(fields, 3));
    return k != 0 && !std::isnan(k);
}

void takeRawParts(ParsedRecord& record, QByteArrayView source, qsizetype* pos) {
    QByteArray* parts[] = {&record.fix, &record.var, &record.image};
    const int lengthFields[] = {kFieldFixLength, kFieldVarLength, kFieldImageLength};
    for (int i = 0; i < 3; ++i) {
        const double n = vb::Val(field(record.fields, lengthFields[i]));
        if (!(n >= 0)) { // negative or NaN: no count; the parts from here on stay empty
            record.rawPartError = RuntimeError(err::InvalidProcedureCall);
            return;
        }
        if (n > 2147483647.0) {
            record.rawPartError = RuntimeError(err::Overflow);
            return;
        }
        const qsizetype want = qsizetype(vb::roundHalfEven(n));
        const qsizetype take = std::min<qsizetype>(want, source.size() - *pos);
        if (take > 0) *parts[i] = source.sliced(*pos, take).toByteArray();
        *pos += std::max<qsizetype>(take, 0);
    }
}

ResultFileParser::ResultFileParser(QByteArray whole) : m_data(std::move(whole)) {}

void ResultFileParser::open() {
    if (m_data.startsWith(kVersionPrefix)) {
        const qsizetype lf = m_data.indexOf('\n', kVersionPrefixSize);
        if (lf < 0) {
            m_resume = -1;
            throw RuntimeError(err::InputPastEndOfFile, QStringLiteral("Kopfzeile ohne Zeilenende"));
        }
        m_version = QString::fromLatin1(m_data.mid(kVersionPrefixSize, lf - kVersionPrefixSize));
        m_data.remove(0, lf + 1);
        // A header that names 1.0 carries the uncompressed 1.0 text.
        m_v10 = m_version == u"1.0";
        return;
    }
    m_resume = -1;
    QByteArray plain = uncompressBlock(m_data, m_decompressor);
    m_version = QStringLiteral("1.0");
    m_v10 = true;
    m_data = std::move(plain);
}

void ResultFileParser::skipDamage() {
    if (m_resume < 0) {
        stopDecoding(); // it reads the data
        m_data.clear();
        m_pos = 0;
    } else {
        m_pos = m_resume;
        // The damaged frame decoded ahead is behind us now.
        if (m_run && m_inRun < m_run->size() && (*m_run)[m_inRun].error) ++m_inRun;
    }
    m_resume = -1;
}

bool ResultFileParser::atEnd() const { return m_pos >= m_data.size(); }


int ResultFileParser::percent() const {
    if (m_data.isEmpty()) return 100;
    return int(std::lround(100.0 * double(std::min(m_pos, m_data.size())) / double(m_data.size())));
}

const ParsedRecord& ResultFileParser::next() { return m_v10 ? nextLine() : nextFrame(); }

ParsedRecord recordOfFrameText(QByteArrayView text) {
    ParsedRecord r;
    const qsizetype lf = text.indexOf('\n');
    r.fieldPart = (lf < 0 ? text : text.first(lf)).toByteArray();
    r.fields = decodeFieldPart(r.fieldPart);
    if (lf >= 0 && isMarkRecord(r.fields)) {
        qsizetype pos = 0;
        takeRawParts(r, text.sliced(lf + 1), &pos);
    }
    return r;
}

const ParsedRecord& ResultFileParser::nextFrame() {
    m_resume = -1;
    if (!m_decoder) {
        m_decoder = std::make_unique<Decoder>(m_data, m_pos, m_prepare);
        m_runNext = 0;
        m_run = nullptr;
    }
    while (!m_run || m_inRun >= m_run->size()) {
        m_run = m_decoder->run(m_runNext++);
        m_inRun = 0;
        if (!m_run) {
            // Cannot be: the frames chain to the end or stop at a failure.
            throw RuntimeError(err::InputPastEndOfFile, QStringLiteral("Unvollständiger Datensatz am Dateiende"));
        }
    }
    const Ahead& a = (*m_run)[m_inRun];
    if (a.error) {
        // The parser stays where it was: calling again fails again.
        m_resume = a.resume;
        throw *a.error;
    }
    m_pos = a.end;
    ++m_inRun;
    return a.record;
}

ResultFileParser::~ResultFileParser() { stopDecoding(); }

void ResultFileParser::stopDecoding() {
    m_run = nullptr;
    m_decoder.reset();
}

const ParsedRecord& ResultFileParser::nextLine() {
    const qsizetype lf = m_data.indexOf('\n', m_pos);
    m_resume = -1;
    if (lf < 0) {
        throw RuntimeError(err::InputPastEndOfFile, QStringLiteral("Datensatz ohne Zeilenende"));
    }
    ParsedRecord& r = m_line;
    r = ParsedRecord();
    r.fieldPart = m_data.mid(m_pos, lf - m_pos);
    m_pos = lf + 1;
    r.fields = decodeFieldPart(r.fieldPart);
    if (!r.isBlank() && isMarkRecord(r.fields)) takeRawParts(r, m_data, &m_pos);
    return r;
}

} // namespace hvx::resultfile
