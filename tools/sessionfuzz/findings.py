"""What ends a session early: a finding, or a quit sent during a search."""


class Finding(Exception):
    """A fault of the engine; its text says what and where."""


class StopSession(Exception):
    """The session sent quit while a search ran: the gos after it are not owed."""
