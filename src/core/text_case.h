#pragma once
// Lower case with Unicode's full rules, for the keys that match names typed in any case.

#include <QString>

// QString::toLower maps each character on its own; this also turns a capital sigma that ends
// a word into final sigma, as Unicode's Final_Sigma context asks ("ΚΥΠΡΟΣ" -> "κυπρος").
QString toLowerFull(const QString &text);
