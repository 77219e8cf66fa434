#include "addressbook/ContactForm.h"

#include "common/RegexTest.h"
#include "store/Database.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString numberHint()
{
    return CrLf + QStringLiteral("Inserire il prefisso internazionale (+39 per l'italia)") + CrLf
           + QStringLiteral("e solo numeri senza spazi o altri caratteri");
}

const char *InsertContact = "INSERT INTO Rubrica (ragionesociale, nome, cognome, altreinformazioni, numerocellulare, "
                            "numerotelefonofisso, numerofax, indirizzo, cap, citta, provincia, indirizzoemail, stato) "
                            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)";

const char *UpdateContact
    = "UPDATE Rubrica SET ragionesociale = ?, nome = ?, cognome = ?, altreinformazioni = ?, "
      "numerocellulare = ?, numerotelefonofisso = ?, numerofax = ?, indirizzo = ?, cap = ?, citta = ?, "
      "provincia = ?, indirizzoemail = ?, stato = ? WHERE id = ?";

const char *SelectContact
    = "SELECT ragionesociale, nome, cognome, altreinformazioni, numerocellulare, numerotelefonofisso, "
      "numerofax, indirizzo, cap, citta, provincia, indirizzoemail, stato FROM Rubrica WHERE ID = ?";

QStringList ordered(const ContactFields &f)
{
    return {f.ragionesociale,
            f.nome,
            f.cognome,
            f.altreinformazioni,
            f.numerocellulare,
            f.numerotelefonofisso,
            f.numerofax,
            f.indirizzo,
            f.cap,
            f.citta,
            f.provincia,
            f.indirizzoemail,
            f.stato};
}

// Empty boxes are stored as '' (never NULL).
void bindFields(Statement &s, const ContactFields &f)
{
    int pos = 1;
    for (const QString &v : ordered(f))
        s.bind(pos++, v.isNull() ? QStringLiteral("") : v);
}

} // namespace

bool ContactFields::allEmpty() const
{
    for (const QString &v : ordered(*this)) {
        if (!v.isEmpty())
            return false;
    }
    return true;
}

int ContactForm::limitFor(const QString &column)
{
    const QString c = column.toLower();
    if (c == QLatin1String("cap"))
        return 5;
    if (c == QLatin1String("provincia"))
        return 2;
    if (c == QLatin1String("citta") || c == QLatin1String("stato") || c == QLatin1String("numerocellulare")
        || c == QLatin1String("numerotelefonofisso") || c == QLatin1String("numerofax"))
        return 50;
    if (c == QLatin1String("indirizzoemail"))
        return 100;
    if (c == QLatin1String("altreinformazioni"))
        return 500;
    return 200;
}

QStringList ContactForm::check(const ContactFields &f)
{
    QStringList errors;
    if (!f.numerotelefonofisso.isEmpty() && !RegexTest(f.numerotelefonofisso, QStringLiteral("^[+][0-9]\\d{5}\\d+$")))
        errors << QStringLiteral("Il Telefono fisso non è valido.") + numberHint();
    if (!f.cap.isEmpty() && !RegexTest(f.cap, QStringLiteral("^[0-9]{5}")))
        errors << QStringLiteral("Il CAP non è valido.");
    if (!f.numerocellulare.isEmpty() && !RegexTest(f.numerocellulare, QStringLiteral("^[+][0-9]\\d{7}\\d+$")))
        errors << QStringLiteral("Il numero di cellulare non è valido.") + numberHint();
    if (!f.numerofax.isEmpty() && !RegexTest(f.numerofax, QStringLiteral("^[+][0-9]\\d{7}\\d+$")))
        errors << QStringLiteral("Il numero di fax non è valido.") + numberHint();
    if (!f.indirizzoemail.isEmpty()
        && !RegexTest(
            f.indirizzoemail,
            QStringLiteral(
                "^[a-zA-Z][\\w\\.-]*[a-zA-Z0-9]@[a-zA-Z0-9][\\w\\.-]*[a-zA-Z0-9]\\.[a-zA-Z][a-zA-Z\\.]*[a-zA-Z]$")))
        errors << QStringLiteral("L'indirizzo E-Mail non è valido.");
    if (f.allEmpty())
        errors << QStringLiteral("Non è stato compilato nessun campo.");
    return errors;
}

QString ContactForm::missingContactText()
{
    return QStringLiteral("Il contatto non esiste più: nessuna modifica è stata salvata.");
}

ContactSaveOutcome ContactForm::save(Database &db, const ContactFields &fields, std::optional<qint64> editId)
{
    ContactSaveOutcome out;
    out.errors = check(fields);
    if (!out.errors.isEmpty())
        return out;

    ContactFields stored = fields;
    stored.altreinformazioni = notesForStorage(fields.altreinformazioni);

    Transaction tx(db);
    if (!tx.begun()) {
        out.failure = tx.begun().error();
        return out;
    }
    auto stmt = db.prepare(QString::fromLatin1(editId ? UpdateContact : InsertContact));
    if (!stmt) {
        out.failure = stmt.error();
        return out;
    }
    bindFields(stmt.value(), stored);
    if (editId)
        stmt.value().bind(14, *editId);
    if (Status s = stmt.value().run(); !s) {
        out.failure = s.error();
        return out;
    }
    if (editId && db.changes() == 0) {
        out.failure = missingContactText();
        return out;
    }
    out.updated = editId.has_value();
    out.id = editId ? *editId : db.lastInsertId();
    if (Status s = tx.commit(); !s) {
        out.failure = s.error();
        out.updated = false;
        out.id = 0;
    }
    return out;
}

Result<std::optional<ContactFields>> ContactForm::load(Database &db, qint64 id)
{
    using R = Result<std::optional<ContactFields>>;
    auto stmt = db.prepare(QString::fromLatin1(SelectContact));
    if (!stmt)
        return R::fail(stmt.error());
    Statement &s = stmt.value();
    s.bind(1, id);
    if (!s.next()) {
        if (s.failed())
            return R::fail(s.error());
        return R::ok(std::nullopt);
    }
    auto t = [&s](int c) { return s.isNull(c) ? QString() : s.text(c); };
    ContactFields f{t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8), t(9), t(10), t(11), t(12)};
    return R::ok(f);
}

QString ContactForm::notesForStorage(const QString &editorText)
{
    QString s = editorText;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), CrLf);
    return s;
}

QString ContactForm::notesForEditor(const QString &stored)
{
    QString s = stored;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Shown as stored: a line break added here would be saved with the note
    // and make it grow by one at every save.
    return s;
}
