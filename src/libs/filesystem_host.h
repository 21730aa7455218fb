// The file-system part of the host: the host's one gxFileAccess, made on request and closed with
// the host at the latest.
#pragma once

class gxHost;
class gxFileAccess;

// Makes the host's file access; null when the host has one open already.
gxFileAccess* gxOpenFileSystem(gxHost& host, int flags);
// Closes the host's file access; another one, or null, is ignored.
void gxCloseFileSystem(gxHost& host, gxFileAccess* fs);
