#pragma once

#include "common/Result.h"
#include "compose/PostalRecipient.h"

#include <functional>
#include <optional>

class Database;

// The sender's address of letters: the one row of the table
// DatiAmministratore (its statements in SenderRepository). The letter page
// proposes it, a queued letter rewrites it, and the first online operation
// fetches it from the service while the table is empty. Texts are kept
// whole, also past the column widths.
class DatiAmministratore {
public:
    explicit DatiAmministratore(Database &db) : m_db(db) { }

    // The stored sender (first row), or no value while the table is empty.
    Result<std::optional<LetterSender>> read();
    // Makes `sender` the row of the table: rewrites every row, or inserts
    // one into an empty table.
    Status save(const LetterSender &sender);
    // While the table is empty, asks `fetch` for the service's answer
    // ("name;street;cap;town;province", no success marker) and stores it with
    // the country "Italy". An answer holding "KO" stores nothing.
    Status CheckDatiAmministratore(const std::function<Result<QString>()> &fetch);

    // The six columns made of a service answer: the first five fields as
    // they come (missing ones empty, extra ones ignored) and "Italy".
    static LetterSender fromServiceAnswer(const QString &answer);
    // The service's refusal: "KO" alone or followed by its code ("KO - 279").
    // A sender name that merely starts with those letters ("KOALA SRL") is
    // an address.
    static bool isRefusal(const QString &answer);

private:
    Database &m_db;
};
