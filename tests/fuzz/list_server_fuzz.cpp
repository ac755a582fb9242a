// List-server replies: any datagram from the metaserver, the chosen list
// server or anyone else changes the listings only as its type allows and
// never reads outside what it holds.
#include "fuzz_harness.h"

#include "net/list_server_client.h"

using namespace listserver;

namespace {

platform::Ipv4Endpoint At(uint16_t port)
{
    platform::Ipv4Endpoint e;
    e.address[0] = 127;
    e.address[3] = 1;
    e.port = port;
    return e;
}

std::vector<uint8_t> Datagram(uint32_t type, uint8_t sender)
{
    std::vector<uint8_t> d(1 + DatagramLength(type).value_or(8), 0);
    d[0] = sender;
    for (int i = 0; i < 4; ++i) d[1 + size_t(i)] = uint8_t(type >> (8 * i));
    d[5] = 1;
    return d;
}

}  // namespace

// The first byte picks the sender: 0 the metaserver, 1 the chosen list
// server, anything else a stranger; the rest is the datagram.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    ListServerClient client;
    const AddressBlock meta = AddressBlock::Of(At(8));
    const AddressBlock server = AddressBlock::Of(At(9));
    client.UseMetaserver(meta);
    client.Servers().AddServer(5).address = server;
    client.Servers().selectedKey = 5;
    client.Games().AddGame(10).maxPlayers = 4;
    const AddressBlock from = data[0] == 0 ? meta : data[0] == 1 ? server : AddressBlock::Of(At(7));
    client.TakeDatagram(data + 1, size - 1, from);
    client.Tick(1000);
    client.Tick(2000);
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    std::vector<uint8_t> games = Datagram(kGameList, 1);
    games[13] = 0x82;
    games[17] = 10;
    games[57] = 11;
    seeds.push_back(games);
    std::vector<uint8_t> servers = Datagram(kServerList, 0);
    servers[9] = 0x82;
    servers[13] = 7;
    servers[13 + 104] = 3;
    seeds.push_back(servers);
    std::vector<uint8_t> updates = Datagram(kGameUpdates, 1);
    updates[13] = 1;
    updates[17] = 10;
    updates[21] = 0x85;
    seeds.push_back(updates);
    std::vector<uint8_t> info = Datagram(kGameInfo, 1);
    info[9] = 10;
    info[13] = 2;
    info[30] = 0x3F;
    seeds.push_back(info);
    seeds.push_back(Datagram(kHostQuery, 1));
    seeds.push_back(Datagram(kServerMessage, 1));
    seeds.push_back(Datagram(kGameRegistered, 1));
    return seeds;
}
