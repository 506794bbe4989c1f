// A message of the modules' one table (host/message_table.h) as the stand-in
// host records it: what the tests and fuzz checks expect of a call, read
// from the table instead of restated. The table itself is held to the helps
// (host_messages_test.cpp).
#pragma once

#include "message_table.h"
#include "standin.h"

template <typename... Args>
standin::Message tableMessage(Msg which, Args... args)
{
    const MessageRow &row = messageRow(which);
    return {row.id ? row.id : "", messageText(which, args...)};
}
