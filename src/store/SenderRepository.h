#pragma once

#include "common/Result.h"
#include "store/LetterSender.h"

#include <optional>

class Database;

// The sender's address of letters (table DatiAmministratore, one row): every
// statement on it. The callers keep the rules (when it is fetched, what a
// service answer makes of it). Texts are kept whole, also past the column
// widths; empty values are stored as '' (never NULL).
class SenderRepository {
public:
    explicit SenderRepository(Database &db) : m_db(db) { }

    // The first row, or no value while the table is empty.
    Result<std::optional<LetterSender>> read() const;
    Result<bool> isEmpty() const;
    Status insert(const LetterSender &sender);
    // Rewrites every row (the table holds one).
    Status updateAll(const LetterSender &sender);

private:
    Database &m_db;
};
