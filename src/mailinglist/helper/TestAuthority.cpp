/*
 * Fetches a host's certificate over a TLS connection verified against a certificate file rather
 * than the default database. The file is loaded as a database, and a TLS socket client hands it to
 * each connection as its handshake begins, through useDatabase and the Handshake it points at.
 * Only a connection that succeeds yields the peer certificate, read from the TLS stream under the
 * TCP wrapper.
 */
#include "TestAuthority.h"

#include <cstdio>

namespace mailinglist {
namespace {

constexpr guint kConnectTimeoutSeconds = 10;

struct Handshake {
  GTlsDatabase* database;
};

void useDatabase(GSocketClient*, GSocketClientEvent event, GSocketConnectable*, GIOStream* connection, gpointer data) {
  // The TLS connection exists only from this event on, so setting its database here makes the
  // handshake verify against the authority file.
  if (event == G_SOCKET_CLIENT_TLS_HANDSHAKING) {
    g_tls_connection_set_database(G_TLS_CONNECTION(connection), static_cast<Handshake*>(data)->database);
  }
}

}  // namespace

GTlsCertificate* certificateVouchedFor(const std::string& authorityFile, const TrustedHost& host) {
  GError* error = nullptr;
  GTlsDatabase* database = g_tls_file_database_new(authorityFile.c_str(), &error);
  if (database == nullptr) {
    std::fprintf(stderr, "skelby-webview: the test authority cannot be read: %s\n", error->message);
    g_error_free(error);
    return nullptr;
  }
  Handshake handshake{database};
  GSocketClient* client = g_socket_client_new();
  g_socket_client_set_tls(client, TRUE);
  g_socket_client_set_timeout(client, kConnectTimeoutSeconds);
  g_signal_connect(client, "event", G_CALLBACK(useDatabase), &handshake);
  GSocketConnection* connection =
      g_socket_client_connect_to_host(client, host.host.c_str(), static_cast<guint16>(host.port), nullptr, &error);
  GTlsCertificate* certificate = nullptr;
  if (connection != nullptr) {
    // The connection is only made once the handshake verified the server.
    GIOStream* tls = g_tcp_wrapper_connection_get_base_io_stream(G_TCP_WRAPPER_CONNECTION(connection));
    certificate = g_tls_connection_get_peer_certificate(G_TLS_CONNECTION(tls));
    // The connection gives the certificate without a reference of its own, so the one added here
    // lets it outlive the connection released below.
    if (certificate != nullptr) g_object_ref(certificate);
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    g_object_unref(connection);
  } else {
    std::fprintf(stderr, "skelby-webview: %s:%d is not vouched for by the test authority: %s\n", host.host.c_str(),
                 host.port, error->message);
    g_error_free(error);
  }
  g_object_unref(client);
  g_object_unref(database);
  return certificate;
}

}  // namespace mailinglist
