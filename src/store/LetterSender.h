#pragma once

#include <QString>

// The sender's name and address of a letter (the row of DatiAmministratore).
struct LetterSender {
    QString mittente;
    QString indirizzo;
    QString cap;
    QString citta;
    QString provincia;
    QString stato;

    bool operator==(const LetterSender &) const = default;
};
