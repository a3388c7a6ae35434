-- wrk script: POSTs one leaderboard call per request for a random one of the seeded players
-- p1..pN. Arguments: call name (getPlayer or editPlayer), N.
local call, players = "getPlayer", 10000
local prefix = "api_key=3d0a9c57b1e6f24a8c03d7e91b5f62a0c48e7d13&game_id=b7e40c9f25&response=json"

function init(args)
  call = args[1] or call
  players = tonumber(args[2]) or players
  math.randomseed(os.time() + (tonumber(tostring({}):match("0x(%x+)"), 16) or 0))
end

wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded; charset=utf-8"

function request()
  local n = math.random(1, players)
  local body = prefix .. "&username=p" .. n
  if call == "editPlayer" then
    body = body .. "&fields=current_level=" .. math.random(1, 125) .. "&unlocked_items=" ..
      math.random(1000, 90000) .. ",5200,4100,880"
  end
  return wrk.format(nil, "/api/" .. call, nil, body)
end

function done(summary, latency, requests)
  io.write(string.format("RESULT %.0f %.3f %d %d\n", summary.requests / (summary.duration / 1e6),
    latency:percentile(99) / 1000, summary.errors.status + summary.errors.connect + summary.errors.read +
    summary.errors.write + summary.errors.timeout, summary.requests))
end
