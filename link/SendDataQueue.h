#pragma once
// The pending queue: packets in sending order, element 0 the head. The queue
// owns its packets and deletes them when they are popped or cleared. It has
// no lock of its own: g_csSendQueue guards it.
#include "model/wire/SendData.h"

#include <deque>
#include <memory>

using SendDataQueue = std::deque<std::unique_ptr<SendData>>;
