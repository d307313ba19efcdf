"""The paper broker: a simulated futures broker for the trading client, run by
the loopback quote server (--broker-port N) so that the positions are marked
to the very quotes the program receives. It keeps one simulated account per
user, seeded from a book file, and takes no orders. The protocol is in
docs/paper-broker.md: frames of a u32 little-endian length and a UTF-8 JSON
object, requests {"req", "id", ...} and answers {"rsp", "id", "last",
"error"?, "data"?}, one answer frame per record."""
import json
import socket
import struct
import threading
import time

MAX_FRAME = 1 << 20
MULTIPLE = 100
TICK = 0.01
MARGIN_RATE = 0.1
BALANCE = 1000000.0
ERROR_PASSWORD = (3, "密码错误")
ERROR_NOT_LOGGED_IN = (4, "尚未登录")
NOTICE = "本账户为模拟账户：仓位按行情服务器的最新价计算盈亏，不接受委托。"


def default_book():
    """The book scripts/paper-broker writes when none is given."""
    return {
        "positions": [
            {"instrument": "SH600000", "direction": "long", "volume": 3, "openPrice": 10.0},
            {"instrument": "SZ000002", "direction": "short", "volume": 2, "openPrice": 20.0},
        ],
        "orders": [
            {"instrument": "SH600000", "orderRef": "1", "direction": "0", "offset": "0", "price": 10.0,
             "volume": 3, "traded": 3, "status": "0", "time": "09:31:00", "sysId": "100001"},
            {"instrument": "SZ000002", "orderRef": "2", "direction": "1", "offset": "0", "price": 20.0,
             "volume": 2, "traded": 2, "status": "0", "time": "09:35:00", "sysId": "100002"},
        ],
        "trades": [
            {"instrument": "SH600000", "tradeId": "200001", "direction": "0", "offset": "0", "price": 10.0,
             "volume": 3, "time": "09:31:00", "sysId": "100001"},
            {"instrument": "SZ000002", "tradeId": "200002", "direction": "1", "offset": "0", "price": 20.0,
             "volume": 2, "time": "09:35:00", "sysId": "100002"},
        ],
    }


class PaperBroker:
    def __init__(self, server, port, users, book_path, broker_id="9999"):
        """server: the quote server (its markets, lock and dump); users: "user:password" texts."""
        self.server = server
        self.broker_id = broker_id
        self.users = dict(u.split(":", 1) for u in users)
        if book_path:
            with open(book_path, encoding="utf-8") as f:
                self.book = json.load(f)
        else:
            self.book = default_book()
        self.sessions = 0
        self.lock = threading.Lock()
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((server.args.host, port))
        self.listener.listen(8)

    @property
    def port(self):
        return self.listener.getsockname()[1]

    def start(self):
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def serve_forever(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=BrokerSession(self, conn).run, daemon=True).start()

    # ---- what the account holds

    def quotes(self):
        """Full code -> (name, last price) of every security the quote server has now."""
        out = {}
        with self.server.lock:
            for group in self.server.groups:
                for record in self.server.markets[group].records:
                    fields = struct.unpack_from("<HHH6s8sIIIIIII", record)
                    word = fields[2]
                    code = chr(word & 0xFF) + chr(word >> 8) + fields[3].split(b"\0")[0].decode()
                    name = fields[4].split(b"\0")[0].decode("gbk", "replace")
                    out[code] = (name, fields[10] / fields[1])
        return out

    def marked_positions(self, user):
        quotes = self.quotes()
        rows = []
        for p in self.book.get("positions", []):
            last = quotes.get(p["instrument"], ("", p["openPrice"]))[1]
            sign = 1 if p["direction"] == "long" else -1
            profit = (last - p["openPrice"]) * p["volume"] * MULTIPLE * sign
            rows.append({
                "instrument": p["instrument"], "broker": self.broker_id, "investor": user,
                "direction": "2" if sign > 0 else "3", "ydPosition": 0, "position": p["volume"],
                "openCost": p["openPrice"] * p["volume"] * MULTIPLE,
                "positionCost": p["openPrice"] * p["volume"] * MULTIPLE,
                "useMargin": last * p["volume"] * MULTIPLE * MARGIN_RATE,
                "positionProfit": profit, "settlementPrice": last, "preSettlementPrice": p["openPrice"],
            })
            self.server.dump({"event": "mark", "instrument": p["instrument"], "last": last})
        return rows

    def account(self, user):
        positions = self.marked_positions(user)
        profit = sum(p["positionProfit"] for p in positions)
        margin = sum(p["useMargin"] for p in positions)
        balance = BALANCE + profit
        return {"broker": self.broker_id, "account": user, "preBalance": BALANCE, "deposit": 0.0,
                "withdraw": 0.0, "currMargin": margin, "commission": 0.0, "closeProfit": 0.0,
                "positionProfit": profit, "balance": balance, "available": balance - margin,
                "tradingDay": time.strftime("%Y%m%d", time.gmtime(time.time() + 8 * 3600))}

    def instruments(self):
        return [{"instrument": code, "exchange": code[:2], "name": name, "product": code[:2],
                 "multiple": MULTIPLE, "tick": TICK} for code, (name, _) in self.quotes().items()]


class BrokerSession:
    def __init__(self, broker, conn):
        self.broker = broker
        self.conn = conn
        self.user = None
        with broker.lock:
            broker.sessions += 1
            self.session_id = broker.sessions

    def send(self, kind, request_id, data=None, last=True, error=None):
        answer = {"rsp": kind, "id": request_id, "last": last}
        if error:
            answer["error"] = {"id": error[0], "msg": error[1]}
        if data is not None:
            answer["data"] = data
        body = json.dumps(answer, ensure_ascii=False).encode("utf-8")
        self.conn.sendall(struct.pack("<I", len(body)) + body)

    def send_all(self, kind, request_id, rows):
        if not rows:
            self.send(kind, request_id)
        for i, row in enumerate(rows):
            self.send(kind, request_id, row, last=i + 1 == len(rows))

    def run(self):
        buffer = b""
        try:
            while True:
                chunk = self.conn.recv(65536)
                if not chunk:
                    return
                buffer += chunk
                while len(buffer) >= 4:
                    (length,) = struct.unpack_from("<I", buffer)
                    if length == 0 or length > MAX_FRAME:
                        return  # out of step: the link is dropped
                    if len(buffer) < 4 + length:
                        break
                    body, buffer = buffer[4:4 + length], buffer[4 + length:]
                    try:
                        request = json.loads(body.decode("utf-8"))
                    except ValueError:
                        return
                    if isinstance(request, dict):
                        self.dispatch(request)
        except OSError:
            pass
        finally:
            self.conn.close()

    def dispatch(self, request):
        kind = request.get("req")
        rid = request.get("id", 0)
        broker = self.broker
        if kind == "login":
            user, password = request.get("user", ""), request.get("password", "")
            if broker.users.get(user) != password or request.get("broker") != broker.broker_id:
                self.send("login", rid, error=ERROR_PASSWORD)
                return
            self.user = user
            now = time.gmtime(time.time() + 8 * 3600)
            self.send("login", rid, {"tradingDay": time.strftime("%Y%m%d", now),
                                     "loginTime": time.strftime("%H:%M:%S", now), "broker": broker.broker_id,
                                     "user": user, "systemName": "模拟经纪", "frontId": 1,
                                     "sessionId": self.session_id, "maxOrderRef": "1"})
            return
        if kind not in ("settlement", "positions", "account", "instruments", "notices", "orders", "trades"):
            self.send("error", rid, error=(1, "不支持的请求"))
            return
        if self.user is None:
            self.send(kind, rid, error=ERROR_NOT_LOGGED_IN)
            return
        if kind == "settlement":
            now = time.gmtime(time.time() + 8 * 3600)
            self.send(kind, rid, {"broker": broker.broker_id, "investor": self.user,
                                  "confirmDate": time.strftime("%Y%m%d", now),
                                  "confirmTime": time.strftime("%H:%M:%S", now)})
        elif kind == "positions":
            wanted = request.get("instrument", "")
            self.send_all(kind, rid, [p for p in broker.marked_positions(self.user)
                                      if not wanted or p["instrument"] == wanted])
        elif kind == "account":
            self.send(kind, rid, broker.account(self.user))
        elif kind == "instruments":
            wanted = request.get("instrument", "")
            self.send_all(kind, rid, [i for i in broker.instruments() if not wanted or i["instrument"] == wanted])
        elif kind == "notices":
            self.send_all(kind, rid, [{"broker": broker.broker_id, "content": NOTICE, "label": "1"}])
        elif kind == "orders":
            self.send_all(kind, rid, [dict(o, broker=broker.broker_id, investor=self.user)
                                      for o in broker.book.get("orders", [])])
        elif kind == "trades":
            self.send_all(kind, rid, [dict(t, broker=broker.broker_id, investor=self.user,
                                           date=time.strftime("%Y%m%d", time.gmtime(time.time() + 8 * 3600)))
                                      for t in broker.book.get("trades", [])])
