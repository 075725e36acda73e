// The content request (184) and the end of a content transfer (256).
#pragma once

#include "platform/FileStamp.h"
#include "platform/Types.h"

/// Longest store path a request can name, with its terminator.
constexpr u32 CONTENT_PATH_SIZE = 260;

/// 184 from a joined slot: queues the known, unchanged files among the digests for the sender, in
/// the order asked; a count of 0 ends the sender's download at once.
void HandleFileRequest(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 256, raised by the network layer when every file of a transfer to the slot has been pushed:
/// ends the download of the slot's player, if there is one.
void HandleFilePushesComplete(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);

/// True when the file at the path is still the one that was indexed: a regular file that opens for
/// reading and has the indexed stamp (size, inode, device, modification time).
bool IsStoreFileUnchanged(const char* szPath, const PlatformFileStamp& indexed);
