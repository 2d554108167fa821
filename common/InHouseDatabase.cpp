/*
 * Keeps one process-wide factory behind a mutex and makes connections from a copy of it; the
 * column lookup shares none of that state.
 */
#include "common/InHouseDatabase.h"

#include <mutex>

namespace hvx {
namespace {
std::mutex g_mutex;
InHouseDatabaseFactory& factory() {
    static InHouseDatabaseFactory f;
    return f;
}
} // namespace

InHouseDatabaseFactory setInHouseDatabaseFactory(InHouseDatabaseFactory f) {
    std::lock_guard lock(g_mutex);
    InHouseDatabaseFactory previous = std::move(factory());
    factory() = std::move(f);
    return previous;
}

std::unique_ptr<InHouseDatabase> createInHouseDatabase() {
    InHouseDatabaseFactory f;
    {
        // Only the copy is made under the lock. The factory runs after its release, so it may
        // itself install another factory without a deadlock.
        std::lock_guard lock(g_mutex);
        f = factory();
    }
    return f ? f() : nullptr;
}

bool inHouseColumn(const QVariantMap& row, const QString& name, QVariant* value) {
    const auto exact = row.constFind(name);
    if (exact != row.constEnd()) {
        if (value) *value = exact.value();
        return true;
    }
    // Map keys differ by case, hence this scan once the exact lookup misses; the first match in
    // key order wins.
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            if (value) *value = it.value();
            return true;
        }
    }
    return false;
}

} // namespace hvx
