#pragma once

#include "types.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace velmora {

// What the window holds when the program starts: the four slots' instructions (150, 142,
// 150 and 166 characters) and the default maximum.
inline const std::array<SlotText, SlotCount> StartupTexts{
    u"Spazio per la digitazione del primo messaggio. A sinistra \u00e8 riportato, in tempo reale, "
    u"il numero di caratteri che costituiscono il messaggio stesso.\r\n",
    u"Nello spazio in alto a destra bisogna digitare il numero massimo di caratteri accetatto "
    u"( predefinito 160). Superandolo,il numero lampeggia.\r\n",
    u"Il pulsante Refresh serve per eliminare tutti i caratteri \"a capo\"\r\n \r\nmentre "
    u"\"No spazi doppi\" trasforma eventuali coppie di spazi in singoli spazi.\r\n",
    u"Per spedire l'SMS selezionare l'intero messaggio con il mouse,premere Control +C per "
    u"copiarlo e Control+V per incollarlo nello spazio apposito del browser Internet.\r\n",
};

inline constexpr std::u16string_view DefaultMaximum = u"160";

// Whether slot `index` holds a message that a logout would lose: its text is neither empty
// nor the slot's own start-up instructions, which are nothing to lose.
inline bool holdsMessage(SlotIndex index, std::u16string_view text)
{
    return !text.empty() && text != StartupTexts[static_cast<std::size_t>(index)];
}

} // namespace velmora
