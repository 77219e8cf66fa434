#pragma once

// The two tables a stored message lives in: the queue (QueueRepository) and
// the sent archive (ArchiveRepository).
enum class MessageTable { Queue, Sent };
