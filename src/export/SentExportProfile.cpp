#include "export/SentExportProfile.h"

namespace {

using F = ValueForm;

ExportColumn col(const char *name, ValueForm form = F::Plain) { return {QString::fromLatin1(name), form}; }

// These 23 columns match the first 23 names of both "all" headers, in the same order; the 13
// contact fields follow them. The recipient columns of every kind must be included, because ByKind
// may need any of them for the look-up. SMSmessaggio is plain, so its line breaks stay inside the
// quoted value.
QList<ExportColumn> allTypesColumns()
{
    return {col("tipomessaggio"),
            col("SMSqualita"),
            col("SMSmittente"),
            col("SMSmessaggio"),
            col("SMSdestinatario"),
            col("FAXdestinatario"),
            col("FAXelencofiles", F::FileList),
            col("PHONEDestinatario"),
            col("PHONEElencofiles", F::FileList),
            col("POSTAxmlDestinatari", F::Text),
            col("POSTAFileNamesStr", F::FileList),
            col("POSTAmittenteLettera", F::Text),
            col("POSTATestoLettera", F::Text),
            col("POSTAfronteRetro"),
            col("POSTAcolori"),
            col("POSTAtipoDestLettera"),
            col("POSTAindirizzoMitLettera"),
            col("POSTAcapMitLettera"),
            col("POSTAcittaMitLettera"),
            col("POSTAprovinciaMitLettera"),
            col("POSTAstatoMitLettera"),
            col("dtinvio"),
            col("risultato", F::Text)};
}

// The 15 letter columns. POSTAxmlDestinatari has to stay among them: the Letter rule reads the
// recipient's names from it, and without it no row would get a contact.
QList<ExportColumn> letterColumns()
{
    return {col("tipomessaggio"),
            col("POSTAxmlDestinatari", F::Text),
            col("POSTAFileNamesStr", F::FileList),
            col("POSTAmittenteLettera", F::Text),
            col("POSTATestoLettera", F::Text),
            col("POSTAfronteRetro"),
            col("POSTAcolori"),
            col("POSTAtipoDestLettera"),
            col("POSTAindirizzoMitLettera"),
            col("POSTAcapMitLettera"),
            col("POSTAcittaMitLettera"),
            col("POSTAprovinciaMitLettera"),
            col("POSTAstatoMitLettera"),
            col("dtinvio"),
            col("risultato", F::Text)};
}

// SMSdestinatario serves both as an exported value and as the number the Mobile rule looks up.
QList<ExportColumn> smsColumns()
{
    return {col("tipomessaggio"),   col("SMSqualita"), col("SMSmittente"),       col("SMSmessaggio"),
            col("SMSdestinatario"), col("dtinvio"),    col("risultato", F::Text)};
}

// FAXdestinatario is the number for the Fax rule. The list of files has its ";" replaced by
// blanks.
QList<ExportColumn> faxColumns()
{
    return {col("tipomessaggio"), col("FAXdestinatario"), col("FAXelencofiles", F::FileList), col("dtinvio"),
            col("risultato", F::Text)};
}

// The capital D in PHONEDestinatario matters, as the look-up compares column names exactly.
QList<ExportColumn> voiceColumns()
{
    return {col("tipomessaggio"), col("PHONEDestinatario"), col("PHONEElencofiles", F::FileList), col("dtinvio"),
            col("risultato", F::Text)};
}

QStringList names(const QList<ExportColumn> &columns)
{
    QStringList out;
    for (const ExportColumn &c : columns)
        out << c.name;
    return out;
}

// makeProfiles() copies this list, so find() must not be called first while other files' static
// objects are still being set up.
const QStringList LetterKinds{QStringLiteral("NORMALE"), QStringLiteral("PRIORITARIA"), QStringLiteral("RACCOMANDATA"),
                              QStringLiteral("RACCOMANDATAAR")};

// The ten header lines are written exactly as the files read by other
// programs expect them, so they do not all agree, and that is intended: most
// write "Ragione Sociale" and "Telefono Fisso" with a blank, the unfiltered
// all-types and fax exports write "RagioneSociale" and "TelefonoFisso", the
// unfiltered letter export "TelefonoFisso" only, and the unfiltered voice
// export "PHONEdestinatario;PHONEelencofiles" where the others write
// "PHONEDestinatario;PHONEElencofiles". Keep each literal as it is.
QList<SentExportProfile> makeProfiles()
{
    QList<SentExportProfile> p;

    SentExportProfile allSearch;
    allSearch.key = QStringLiteral("all");
    allSearch.caption = QStringLiteral("TUTTI I MESSAGGI");
    allSearch.filtered = true;
    allSearch.header = QStringLiteral(
        "tipomessaggio;SMSqualita;SMSmittente;SMSmessaggio;SMSdestinatario;FAXdestinatario;FAXelencofiles;"
        "PHONEDestinatario;PHONEElencofiles;POSTAxmlDestinatari;POSTAFileNamesStr;POSTAmittenteLettera;"
        "POSTATestoLettera;POSTAfronteRetro;POSTAcolori;POSTAtipoDestLettera;POSTAindirizzoMitLettera;"
        "POSTAcapMitLettera;POSTAcittaMitLettera;POSTAprovinciaMitLettera;POSTAstatoMitLettera;dtinvio;risultato;"
        "NomeDestinatario;CognomeDestinatario;Ragione SocialeDestinatario;IndirizzoDestinatario;CAPDestinatario;"
        "CittàDestinatario;ProvinciaDestinatario;NazioneDestinatario;CellulareDestinatario;"
        "Telefono FissoDestinatario;FaxDestinatario;E-mailDestinatario;NoteDestinatario;");
    allSearch.columns = allTypesColumns();
    allSearch.match = RecipientMatch::ByKind;
    allSearch.sentSearch = true;
    p << allSearch;

    SentExportProfile all = allSearch;
    all.filtered = false;
    all.header = QStringLiteral(
        "tipomessaggio;SMSqualita;SMSmittente;SMSmessaggio;SMSdestinatario;FAXdestinatario;FAXelencofiles;"
        "PHONEDestinatario;PHONEElencofiles;POSTAxmlDestinatari;POSTAFileNamesStr;POSTAmittenteLettera;"
        "POSTATestoLettera;POSTAfronteRetro;POSTAcolori;POSTAtipoDestLettera;POSTAindirizzoMitLettera;"
        "POSTAcapMitLettera;POSTAcittaMitLettera;POSTAprovinciaMitLettera;POSTAstatoMitLettera;dtinvio;risultato;"
        "NomeDestinatario;CognomeDestinatario;RagioneSocialeDestinatario;IndirizzoDestinatario;CAPDestinatario;"
        "CittàDestinatario;ProvinciaDestinatario;NazioneDestinatario;CellulareDestinatario;"
        "TelefonoFissoDestinatario;FaxDestinatario;E-mailDestinatario;NoteDestinatario;");
    all.sentSearch = false;
    all.finalSeparator = true;
    all.orderedByKind = true;
    p << all;

    SentExportProfile postaSearch;
    postaSearch.key = QStringLiteral("posta");
    postaSearch.caption = QStringLiteral("POSTA");
    postaSearch.filtered = true;
    postaSearch.header = QStringLiteral(
        "tipomessaggio;POSTAxmlDestinatari;POSTAFileNamesStr;POSTAmittenteLettera;POSTATestoLettera;"
        "POSTAfronteRetro;POSTAcolori;POSTAtipoDestLettera;POSTAindirizzoMitLettera;POSTAcapMitLettera;"
        "POSTAcittaMitLettera;POSTAprovinciaMitLettera;POSTAstatoMitLettera;dtinvio;risultato;NomeDestinatario;"
        "CognomeDestinatario;Ragione SocialeDestinatario;IndirizzoDestinatario;CAPDestinatario;CittàDestinatario;"
        "ProvinciaDestinatario;NazioneDestinatario;CellulareDestinatario;Telefono FissoDestinatario;"
        "FaxDestinatario;E-mailDestinatario;NoteDestinatario;");
    postaSearch.columns = letterColumns();
    postaSearch.match = RecipientMatch::Letter;
    postaSearch.kinds = LetterKinds;
    postaSearch.searchColumns = names(postaSearch.columns);
    p << postaSearch;

    SentExportProfile posta = postaSearch;
    posta.filtered = false;
    posta.header = QStringLiteral(
        "tipomessaggio;POSTAxmlDestinatari;POSTAFileNamesStr;POSTAmittenteLettera;POSTATestoLettera;"
        "POSTAfronteRetro;POSTAcolori;POSTAtipoDestLettera;POSTAindirizzoMitLettera;POSTAcapMitLettera;"
        "POSTAcittaMitLettera;POSTAprovinciaMitLettera;POSTAstatoMitLettera;dtinvio;risultato;NomeDestinatario;"
        "CognomeDestinatario;Ragione SocialeDestinatario;IndirizzoDestinatario;CAPDestinatario;CittàDestinatario;"
        "ProvinciaDestinatario;NazioneDestinatario;CellulareDestinatario;TelefonoFissoDestinatario;"
        "FaxDestinatario;E-mailDestinatario;NoteDestinatario;");
    posta.searchColumns.clear();
    posta.finalSeparator = true;
    p << posta;

    SentExportProfile smsSearch;
    smsSearch.key = QStringLiteral("sms");
    smsSearch.caption = QStringLiteral("SMS");
    smsSearch.filtered = true;
    smsSearch.header = QStringLiteral(
        "tipomessaggio;SMSqualita;SMSmittente;SMSmessaggio;SMSdestinatario;dtinvio;risultato;NomeDestinatario;"
        "CognomeDestinatario;Ragione SocialeDestinatario;IndirizzoDestinatario;CAPDestinatario;CittàDestinatario;"
        "ProvinciaDestinatario;NazioneDestinatario;CellulareDestinatario;Telefono FissoDestinatario;"
        "FaxDestinatario;E-mailDestinatario;NoteDestinatario;");
    smsSearch.columns = smsColumns();
    smsSearch.match = RecipientMatch::Mobile;
    smsSearch.kinds = QStringList{QStringLiteral("SMS")};
    smsSearch.searchColumns
        = QStringList{QStringLiteral("SMSqualita"),      QStringLiteral("SMSmittente"), QStringLiteral("SMSmessaggio"),
                      QStringLiteral("SMSdestinatario"), QStringLiteral("dtinvio"),     QStringLiteral("risultato")};
    p << smsSearch;

    SentExportProfile sms = smsSearch;
    sms.filtered = false;
    sms.header = QStringLiteral(
        "tipomessaggio;SMSqualita;SMSmittente;SMSmessaggio;SMSdestinatario;dtinvio;risultato;NomeDestinatario;"
        "CognomeDestinatario;Ragione SocialeDestinatario;IndirizzoDestinatario;CAPDestinatario;CittàDestinatario;"
        "ProvinciaDestinatario;NazioneDestinatario;CellulareDestinatario;Telefono FissoDestinatario;"
        "FaxDestinatario;E-mailDestinatario;NoteDestinatario;");
    sms.searchColumns.clear();
    p << sms;

    SentExportProfile faxSearch;
    faxSearch.key = QStringLiteral("fax");
    faxSearch.caption = QStringLiteral("FAX");
    faxSearch.filtered = true;
    faxSearch.header = QStringLiteral(
        "tipomessaggio;FAXdestinatario;FAXelencofiles;dtinvio;risultato;NomeDestinatario;CognomeDestinatario;"
        "Ragione SocialeDestinatario;IndirizzoDestinatario;CAPDestinatario;CittàDestinatario;"
        "ProvinciaDestinatario;NazioneDestinatario;CellulareDestinatario;Telefono FissoDestinatario;"
        "FaxDestinatario;E-mailDestinatario;NoteDestinatario;");
    faxSearch.columns = faxColumns();
    faxSearch.match = RecipientMatch::Fax;
    faxSearch.kinds = QStringList{QStringLiteral("FAX")};
    faxSearch.searchColumns = QStringList{QStringLiteral("FAXdestinatario"), QStringLiteral("FAXelencofiles"),
                                          QStringLiteral("dtinvio"), QStringLiteral("risultato")};
    p << faxSearch;

    SentExportProfile fax = faxSearch;
    fax.filtered = false;
    fax.header = QStringLiteral(
        "tipomessaggio;FAXdestinatario;FAXelencofiles;dtinvio;risultato;NomeDestinatario;CognomeDestinatario;"
        "RagioneSocialeDestinatario;IndirizzoDestinatario;CAPDestinatario;CittàDestinatario;"
        "ProvinciaDestinatario;NazioneDestinatario;CellulareDestinatario;TelefonoFissoDestinatario;"
        "FaxDestinatario;E-mailDestinatario;NoteDestinatario;");
    fax.searchColumns.clear();
    fax.finalSeparator = true;
    p << fax;

    SentExportProfile voiceSearch;
    voiceSearch.key = QStringLiteral("voce");
    voiceSearch.caption = QStringLiteral("MESSAGGI VOCALI");
    voiceSearch.filtered = true;
    voiceSearch.header = QStringLiteral(
        "tipomessaggio;PHONEDestinatario;PHONEElencofiles;dtinvio;risultato;NomeDestinatario;CognomeDestinatario;"
        "Ragione SocialeDestinatario;IndirizzoDestinatario;CAPDestinatario;CittàDestinatario;"
        "ProvinciaDestinatario;NazioneDestinatario;CellulareDestinatario;Telefono FissoDestinatario;"
        "FaxDestinatario;E-mailDestinatario;NoteDestinatario;");
    voiceSearch.columns = voiceColumns();
    voiceSearch.match = RecipientMatch::MobileOrLandline;
    voiceSearch.kinds = QStringList{QStringLiteral("VOCE")};
    voiceSearch.searchColumns = QStringList{QStringLiteral("PHONEDestinatario"), QStringLiteral("PHONEElencofiles"),
                                            QStringLiteral("dtinvio"), QStringLiteral("risultato")};
    p << voiceSearch;

    SentExportProfile voice = voiceSearch;
    voice.filtered = false;
    voice.header = QStringLiteral(
        "tipomessaggio;PHONEdestinatario;PHONEelencofiles;dtinvio;risultato;NomeDestinatario;CognomeDestinatario;"
        "Ragione SocialeDestinatario;IndirizzoDestinatario;CAPDestinatario;CittàDestinatario;"
        "ProvinciaDestinatario;NazioneDestinatario;CellulareDestinatario;Telefono FissoDestinatario;"
        "FaxDestinatario;E-mailDestinatario;NoteDestinatario;");
    voice.searchColumns.clear();
    p << voice;

    return p;
}

} // namespace

// The five keys in a fixed order that is not the order of the profile table. Each of them is found
// by find() both with and without a search.
const QStringList &SentExportProfile::keys()
{
    static const QStringList k{QStringLiteral("all"), QStringLiteral("sms"), QStringLiteral("fax"),
                               QStringLiteral("posta"), QStringLiteral("voce")};
    return k;
}

const SentExportProfile *SentExportProfile::find(const QString &key, bool filtered)
{
    // Built on the first call and never changed afterwards, so the returned pointers stay valid
    // until the program ends and must not be deleted.
    static const QList<SentExportProfile> profiles = makeProfiles();
    // Iterating by reference is essential, as the address of a copy would dangle after the return.
    for (const SentExportProfile &p : profiles) {
        // Both parts must match, the key exactly and in lower case: "fax" with false gives the
        // unfiltered fax profile, while "FAX" gives nullptr, which the caller has to expect.
        if (p.key == key && p.filtered == filtered)
            return &p;
    }
    return nullptr;
}
