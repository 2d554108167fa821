#pragma once
// Writes the data edition's own files besides the register databases: the register
// catalogue VTR00.HVX, the edition file VTR16.HVX, the owner files VTR07.HVX/VTR08.HVX,
// the record offsets VTR01.HVX/VTR02.HVX, the country groups VTR22.HVX, the
// classifications VTR23.HVX/VTR28.HVX, and per register the logo store VTRbb09.HVX with
// its LGObbnn.HVX files and the image-class counts VTR20bb.HVX; the common logo store
// VTR09.HVX with LGOnn.HVX holds the logos of the first marks of every register.
// Layouts in common/EditionFiles.h; everything follows the order of the marks, so the same
// seed gives the same bytes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace edition {

class SyntheticRegister;
struct SyntheticMark;
struct Owner;

// Marks of each register whose logos the common store holds as well.
inline constexpr int kCommonLogoMarks = 200;
// The minimum program version VTR16.HVX states (display text and numbers).
inline constexpr int kMinMajor = 0, kMinMinor = 1, kMinRevision = 0;

// The logo key of mark i (from 0) in its register's own store: entry i + 1.
QString ownLogoKey(int registerCode, int markIndex);
// Its key in the common store, "" for a mark the common store does not hold. `ordinal` is
// the register's place in registers().
QString commonLogoKey(int ordinal, int markIndex);

// The register catalogue text (VTR00.HVX), the edition record (VTR16.HVX, plain) and the
// country group list (VTR22.HVX, plain).
QString registerCatalogue();
QString editionRecord();
QString countryGroups();
// The owners VTR08.HVX holds, owner n at index n - 1: every register's owners, then the
// planted marks' own, without repeats.
QList<Owner> editionOwners(const std::vector<SyntheticRegister>& regs);

// The logo store and count file of one register, fed mark by mark in mark order.
class RegisterImageFiles {
public:
    RegisterImageFiles(const SyntheticRegister& reg, int ordinal, const QString& folder);
    ~RegisterImageFiles();
    RegisterImageFiles(const RegisterImageFiles&) = delete;
    RegisterImageFiles& operator=(const RegisterImageFiles&) = delete;

    void add(int markIndex, const SyntheticMark& m, const QByteArray& logo);
    // Writes what is still held; raises hvx::RuntimeError on failure.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The common logo store over all registers.
class CommonLogoStore {
public:
    CommonLogoStore(int registerCount, const QString& folder);
    ~CommonLogoStore();
    CommonLogoStore(const CommonLogoStore&) = delete;
    CommonLogoStore& operator=(const CommonLogoStore&) = delete;

    void add(int ordinal, int markIndex, const QByteArray& logo);
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes the files that do not follow the marks one by one (all but the logo stores and the
// count files). Raises hvx::RuntimeError on failure.
void writeEditionFiles(const std::vector<SyntheticRegister>& regs, const QString& folder);

} // namespace edition
