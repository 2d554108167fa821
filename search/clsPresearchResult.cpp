#include "search/clsPresearchResult.h"

namespace hvx {

void clsPresearchResult::Init() {
    m_Count = 0;
    m_Wort = {QString()};
    m_Anzahl = {0};
    m_AnzahlBestand = {QString()};
    m_Auswahl = {false};
    m_Filter = {0};
}

} // namespace hvx
