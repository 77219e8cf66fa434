#pragma once

#include "common/Result.h"
#include "common/TextHelpers.h"
#include "store/Database.h"
#include "store/QueuedMessage.h"
#include "store/SentMessage.h"

#include <optional>
#include <vector>

// Reads the rows of a statement on the queue, the archive or the address
// book into messages (or contacts), each column into the field of its name
// (looked up once per statement).
// Columns that name no field are passed over; NULL reads as a null text, or
// as the empty text when asked.
template <class Message> class MessageReader {
public:
    enum Null { NullText, EmptyText };
    explicit MessageReader(const Statement &st, Null null = NullText) : m_nullAsEmpty(null == EmptyText)
    {
        m_members.reserve(size_t(st.columnCount()));
        for (int i = 0; i < st.columnCount(); ++i) {
            const QString name = st.columnName(i);
            if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                m_id = i;
            m_members.push_back(Message::member(name));
        }
    }

    Message read(const Statement &st) const
    {
        Message m;
        if (m_id >= 0)
            m.ID = st.integer(m_id);
        for (size_t i = 0; i < m_members.size(); ++i) {
            if (!m_members[i])
                continue;
            QString text = st.text(int(i));
            if (m_nullAsEmpty && text.isNull())
                text = QStringLiteral("");
            m.*m_members[i] = std::move(text);
        }
        return m;
    }

private:
    std::vector<QString Message::*> m_members;
    int m_id = -1;
    bool m_nullAsEmpty = false;
};

// Every row of `sql` (with `values` bound) as a message.
template <class Message>
Result<QList<Message>> readMessages(Database &db, const QString &sql, const QVariantList &values = {})
{
    using R = Result<QList<Message>>;
    auto prepared = db.prepare(sql);
    if (!prepared)
        return R::fail(prepared.error());
    Statement &st = prepared.value();
    st.bindAll(values);
    const MessageReader<Message> reader(st);
    QList<Message> messages;
    while (st.next())
        messages.append(reader.read(st));
    if (st.failed())
        return R::fail(st.error());
    return R::ok(std::move(messages));
}

// The listed message of `table` (the queue or the archive) with the lowest
// ID, its `columns` read with NULL as the empty text; nullopt when no listed
// ID holds one. One statement per id clause.
template <class Message>
Result<std::optional<Message>> lowestMessage(Database &db, const QString &table, const QString &columns,
                                             const QList<qint64> &ids)
{
    using R = Result<std::optional<Message>>;
    std::optional<Message> found;
    if (ids.isEmpty())
        return R::ok(found);
    const QString head
        = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ");
    for (const IdMatchClause &clause : creaSQLID(ids)) {
        auto prepared = db.prepare(head + clause.sql + QStringLiteral(" ORDER BY ID LIMIT 1"));
        if (!prepared)
            return R::fail(prepared.error());
        Statement &st = prepared.value();
        for (qsizetype i = 0; i < clause.ids.size(); ++i)
            st.bind(int(i + 1), clause.ids.at(i));
        if (st.next()) {
            if (!found || st.integer(0) < found->ID)
                found = MessageReader<Message>(st, MessageReader<Message>::EmptyText).read(st);
        } else if (st.failed()) {
            return R::fail(st.error());
        }
    }
    return R::ok(std::move(found));
}
