import Kavrin

PendingScreen { screenName: "Home" }
