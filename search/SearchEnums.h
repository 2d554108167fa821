#pragma once
// The enumerations that the search library publishes for its callers. Only searchFeld
// types a property (Suchfeld); register arguments are plain codes 0..100 whatever their
// declared type, and searchFeldIndex, SucheSchalter and searchSuchtyp are declared for
// callers only.

#include <QtGlobal>

namespace hvx {

enum searchFeld : qint32 {
    hvx_search_Markentext = 0,
    hvx_search_Waren = 1,
    hvx_search_Farben = 2,
    hvx_search_Vertreter = 3,
    hvx_search_Geschaeftsbetrieb = 4,
};

enum searchFeldIndex : qint32 {
    hvx_search_Index_Markentext = 1,
    hvx_search_Index_RegNr = 2,
    hvx_search_Index_Inhaber = 3,
    hvx_search_Index_Vertreter = 4,
    hvx_search_Index_Waren = 5,
};

enum searchBestand : qint32 {
    hvx_search_DE = 15,
    hvx_search_DES = 16,
    hvx_search_IR = 35,
    hvx_search_IRS = 36,
    hvx_search_EU = 45,
    hvx_search_EUS = 46,
    hvx_search_CH = 55,
    hvx_search_CHS = 56,
};

enum SucheSchalter : qint32 {
    hvx_search_3D = 3,
    hvx_search_Hoermarke = 4,
};

enum searchSuchtyp : qint32 {
    hvx_search_Lower = 1,
    hvx_search_LowerEqual = 2,
    hvx_search_Equal = 3,
    hvx_search_Greater = 4,
    hvx_search_GreaterEqual = 5,
    hvx_search_NotEqual = 6,
};

} // namespace hvx
